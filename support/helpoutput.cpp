// The help text: the parser's header and footer around the blocks of the arguments.

#include "support/applicationdetails.h"
#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"
#include "support/wrappedtext.h"

#include <cstring>
#include <string>

namespace Basalt {

namespace {

constexpr const char *boldSequence = "\x1b[1m";
constexpr const char *resetSequence = "\x1b[0m";

bool isEmpty(const char *text)
{
    return !text || !*text;
}

// The help argument is left out of the listing and does not count as an option. A name may be
// null, which strcmp does not accept.
bool isHelp(const Argument &argument)
{
    return argument.name && std::strcmp(argument.name, "help") == 0;
}

void writeBlanks(std::ostream &out, std::uint8_t count)
{
    for (std::uint8_t i = 0; i < count; ++i) {
        out.put(' ');
    }
}

} // namespace

// Writes this argument's block and then, two columns deeper, the blocks of its visible children by
// calling itself. Optional parts are skipped when unset. The block ends with a line feed, which
// the parser's listing relies on for the blank lines between blocks.
void Argument::printHelp(std::ostream &out, std::uint8_t indentation) const
{
    const auto innerIndentation = static_cast<std::uint8_t>(indentation + 2);
    writeBlanks(out, indentation);
    if (escapeCodesEnabled) {
        out << boldSequence;
    }
    if (!isEmpty(name)) {
        // Operations are shown without dashes: the name output with abbreviation o gives "output,
        // -o" for an operation and "--output, -o" otherwise.
        if (!hasFlag(ArgumentFlag::Operation)) {
            out << "--";
        }
        out << name;
        if (abbreviation) {
            out << ", -" << abbreviation;
        }
    } else if (abbreviation) {
        out << '-' << abbreviation;
    }
    if (escapeCodesEnabled) {
        out << resetSequence;
    }

    // Named values come first and numbers fill the rest: 3 required values with the single name
    // path give "[path] [value 2] [value 3]". With anyValueCount, " ..." follows the names
    // instead.
    if (requiredValueCount > 0) {
        std::uint64_t written = 0;
        for (auto valueName = valueNames.begin(); valueName != valueNames.end() && written < requiredValueCount;
             ++valueName, ++written) {
            out << " [" << *valueName << ']';
        }
        if (requiredValueCount == anyValueCount) {
            out << " ...";
        } else {
            for (std::uint64_t k = written + 1; k <= requiredValueCount; ++k) {
                out << " [value " << k << ']';
            }
        }
    }
    if (!isEmpty(description)) {
        out << '\n';
        writeBlanks(out, innerIndentation);
        printWrapped(out, description, innerIndentation);
    }
    if (minOccurrences > 0) {
        out << '\n';
        writeBlanks(out, innerIndentation);
        out << "particularities: mandatory";
        if (!isTopLevel) {
            out << " if parent argument is present";
        }
    }
    if (environmentVariable) {
        out << '\n';
        writeBlanks(out, innerIndentation);
        out << "default environment variable: ";
        // The value starts at column indentation + 32: 2 for the inner indentation and 30 for the
        // label.
        printWrapped(out, environmentVariable, static_cast<std::uint8_t>(indentation + 32));
    }
    out << '\n';

    bool childPrinted = false;
    for (const Argument *child : children) {
        // A hidden child takes its whole subtree out of the help.
        if (!child->hasFlag(ArgumentFlag::Hidden)) {
            child->printHelp(out, innerIndentation);
            childPrinted = true;
        }
    }
    if (!isEmpty(example)) {
        // Only a top-level block with visible children sets its example off with a blank line.
        if (indentation == 0 && childPrinted) {
            out << '\n';
        }
        writeBlanks(out, innerIndentation);
        out << "example: ";
        // Again the column where the text starts: 2 for the indentation plus 9 for the label.
        printWrapped(out, example, static_cast<std::uint8_t>(indentation + 11));
        out << '\n';
    }
}

// Writes the header in bold, then the description, the argument blocks and the footer. Name and
// version are each optional: with both the header reads "name, version 1.2", with the version
// alone "version 1.2".
void ArgumentParser::printHelp(std::ostream &out) const
{
    const ApplicationDetails &details = applicationDetails;
    if (escapeCodesEnabled) {
        out << boldSequence;
    }
    bool headerWritten = false;
    if (!isEmpty(details.name)) {
        out << details.name;
        if (!isEmpty(details.version)) {
            out << ", version " << details.version;
        }
        headerWritten = true;
    } else if (!isEmpty(details.version)) {
        out << "version " << details.version;
        headerWritten = true;
    }
    if (headerWritten) {
        out << "\n\n";
    }
    if (escapeCodesEnabled) {
        out << resetSequence;
    }
    if (!isEmpty(details.description)) {
        out << details.description << "\n\n";
    } else if (headerWritten) {
        out << "\n\n";
    }

    if (!topLevelArguments.empty()) {
        // A first pass picks the layout: with operations present the options get a heading of
        // their own, otherwise everything goes into one list.
        bool hasOperation = false;
        bool hasOption = false;
        for (const Argument *argument : topLevelArguments) {
            if (argument->hasFlag(ArgumentFlag::Operation)) {
                hasOperation = true;
            } else if (!isHelp(*argument)) {
                hasOption = true;
            }
        }
        // The line feed before the first block ends the heading line; before later ones it makes a
        // blank line, since a block ends with its own. shown picks the group, while hidden
        // arguments and the help argument are dropped from every group.
        const auto listBlocks = [&](const char *heading, auto shown) {
            out << heading;
            for (const Argument *argument : topLevelArguments) {
                if (!argument->hasFlag(ArgumentFlag::Hidden) && !isHelp(*argument) && shown(*argument)) {
                    out << '\n';
                    argument->printHelp(out, 0);
                }
            }
        };
        const auto isOperation = [](const Argument &argument) { return argument.hasFlag(ArgumentFlag::Operation); };
        if (hasOperation) {
            listBlocks("Available operations:", isOperation);
            if (hasOption) {
                listBlocks("\nAvailable top-level options:", [&](const Argument &a) { return !isOperation(a); });
            }
        } else {
            listBlocks("Available arguments:", [](const Argument &) { return true; });
        }
    }

    if (!details.dependencyVersions.empty()) {
        out << "\nLinked against: ";
        for (std::size_t i = 0; i < details.dependencyVersions.size(); ++i) {
            out << (i ? ", " : "") << details.dependencyVersions[i];
        }
        out << '\n';
    }
    if (!isEmpty(details.url)) {
        out << "\nProject website: " << details.url << std::endl;
    }
}

} // namespace Basalt
