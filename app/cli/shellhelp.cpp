/*
 * Prints the commands and their descriptions as two aligned columns. The rows are text of their
 * own, separate from the table in executeCommand(), so a new or renamed command has to be entered
 * in both places.
 */
#include "app/cli/interactivecli.h"

#include "support/consolephrase.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace Cli {

namespace {

// Both views refer to string literals, which live as long as the program.
struct HelpRow
{
    std::string_view command; // empty: a blank line between groups
    std::string_view description;
};

// The short forms of "close" and "rmfield" listed here are not accepted by the dispatcher; the table
// is kept as users know it.
constexpr HelpRow helpRows[] = {
    {"quit,q", "quits the application"},
    {"q!", "forces the application to quit"},
    {"wq", "saves the current file and quits the application"},
    {"clear,c", "clears the console"},
    {},
    {"create,cr", "creates a new file at the specified path"},
    {"openreadonly", "opens the specified file (read-only)"},
    {"open,o", "opens the specified file"},
    {"close,cl", "closes the currently opened file"},
    {},
    {"save,w", "saves the currently opened file"},
    {"chpassphrase", "changes the passphrase"},
    {"rmpassphrase", "removes the passphrase"},
    {},
    {"pwd", "prints the path of the current entry"},
    {"cd", "changes the current entry"},
    {"ls", "lists the entries/fields of the current entry"},
    {"tree,t", "shows all child entries of the current entry"},
    {"mknode,mkn", "creates a node entry with the specified label in the current entry"},
    {"mkaccount,mka", "creates an account entry with the specified label in the current entry"},
    {"rmentry,rme", "removes the entry specified by its path"},
    {"rnentry,rne", "renames the entry specified by its path"},
    {"mventry,me", "moves the entry specified by its path"},
    {},
    {"readfield,rf", "reads the specified field of the current account"},
    {"setfield,sf", "sets the specified field of the current account"},
    {"setfieldpw,sp", "sets the specified password field of the current account"},
    {"rmfield,rf", "removes the specified field of the current account"},
};

// The longest commands, such as "mkaccount,mka", have 13 characters and keep two blanks before the
// description. The heading in printHelp() is spaced by hand to the same 15 columns, so both have
// to change together.
constexpr std::size_t commandColumnWidth = 15;

} // namespace

void InteractiveCli::printHelp()
{
    auto &out = output();
    // Bold is switched on for the heading and reset after it. Where escape codes are not enabled,
    // they are left out so that they do not show up as text.
    if (Basalt::escapeCodesEnabled) {
        out << "\x1b[1m";
    }
    out << "Command:       Description: \n";
    if (Basalt::escapeCodesEnabled) {
        out << "\x1b[0m";
    }
    for (const auto &row : helpRows) {
        if (!row.command.empty()) {
            out << row.command;
            // Guards an unsigned subtraction: a command of 16 characters would wrap around to a
            // huge count instead of giving -1. "quit,q" has 6 characters and gets 9 blanks.
            if (row.command.size() < commandColumnWidth) {
                out << std::string(commandColumnWidth - row.command.size(), ' ');
            }
            out << row.description;
        }
        out << '\n';
    }
    // The rows end in a plain line feed; this flushes them together and leaves a blank line below
    // the table.
    out << std::endl;
}

} // namespace Cli
