/*
 * Checks the help text, both the block of a single argument and the whole page that a parser
 * prints. Tests describe arguments or fill the global application details, render into a string
 * stream and compare the text, blank lines included. Escape codes, application details and wrap
 * width are global, so the fixture begins with codes off and details empty and undoes changes
 * afterwards.
 */
#include "support/applicationdetails.h"
#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"
#include "support/wrappedtext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Basalt::Argument;
using Basalt::ArgumentFlag;

class HelpOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Basalt::escapeCodesEnabled = false;
        Basalt::applicationDetails = {};
    }
    void TearDown() override
    {
        Basalt::escapeCodesEnabled = m_savedEscapeCodes;
        Basalt::applicationDetails = m_savedDetails;
        Basalt::setWrapWidth(0);
    }

    static std::string block(const Argument &argument, std::uint8_t indentation = 0)
    {
        std::ostringstream out;
        argument.printHelp(out, indentation);
        return out.str();
    }

    std::string help() const
    {
        std::ostringstream out;
        parser.printHelp(out);
        return out.str();
    }

    Basalt::ArgumentParser parser;

private:
    // This copy and the next are taken when the fixture is constructed, which happens before SetUp
    // overwrites the originals.
    bool m_savedEscapeCodes = Basalt::escapeCodesEnabled;
    Basalt::ApplicationDetails m_savedDetails = Basalt::applicationDetails;
};

TEST_F(HelpOutputTest, ValuePlaceholders)
{
    Argument anyNumber("paths", 'p', "");
    anyNumber.requiredValueCount = Argument::anyValueCount;
    anyNumber.valueNames = {"path 1", "path 2"};
    EXPECT_EQ(block(anyNumber), "--paths, -p [path 1] [path 2] ...\n");

    // Names fill the places from the left; a place without a name shows its position instead, so
    // the second and third become value 2 and value 3.
    Argument three("three", '\0', "");
    three.requiredValueCount = 3;
    three.valueNames = {"first"};
    EXPECT_EQ(block(three), "--three [first] [value 2] [value 3]\n");

    Argument moreNamesThanValues("one", '\0', "");
    moreNamesThanValues.requiredValueCount = 1;
    moreNamesThanValues.valueNames = {"a", "b"};
    EXPECT_EQ(block(moreNamesThanValues), "--one [a]\n");

    Argument namesWithoutValues("none", '\0', "");
    namesWithoutValues.valueNames = {"a"};
    EXPECT_EQ(block(namesWithoutValues), "--none\n");
}

TEST_F(HelpOutputTest, Denotations)
{
    Argument operation("run", 'r', "");
    // An operation's name is written without dashes, but its letter keeps one.
    operation.flags = ArgumentFlag::Operation;
    EXPECT_EQ(block(operation), "run, -r\n");
    EXPECT_EQ(block(Argument("", 'x', "")), "-x\n");
    // With neither a name nor a letter just the line break is left; a null name must be accepted.
    EXPECT_EQ(block(Argument(nullptr, '\0', "")), "\n");
    Basalt::escapeCodesEnabled = true;
    EXPECT_EQ(block(operation, 2), "  \x1b[1mrun, -r\x1b[0m\n");
}

TEST_F(HelpOutputTest, MandatoryEnvironmentExampleAndChildren)
{
    Argument top("top", 't', "the top", "top --child");
    // Both arguments are mandatory, but the top-level one without condition and the child only
    // when its parent is present, which gives two different texts.
    top.isTopLevel = true;
    top.minOccurrences = 1;
    top.environmentVariable = "TOP_VARIABLE";
    Argument child("child", 'c', "a child", "child only");
    child.minOccurrences = 1;
    Argument hidden("hidden", 'h', "never shown");
    hidden.flags = ArgumentFlag::Hidden;
    // Children are passed by address, so they have to outlive the printing. The blank line after
    // the child's block sets the parent's example apart, and it goes away when the only child is
    // hidden.
    top.setChildArguments({&child, &hidden});
    EXPECT_EQ(block(top), "--top, -t\n"
                          "  the top\n"
                          "  particularities: mandatory\n"
                          "  default environment variable: TOP_VARIABLE\n"
                          "  --child, -c\n"
                          "    a child\n"
                          "    particularities: mandatory if parent argument is present\n"
                          "    example: child only\n"
                          "\n"
                          "  example: top --child\n");
    top.setChildArguments({&hidden});
    EXPECT_EQ(block(top).find("\n\n"), std::string::npos) << "no blank line without a printed child";

    std::ostringstream out;
    hidden.printHelpIfVisible(out, 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(HelpOutputTest, LongTextsWrapWithTheBlocksIndentation)
{
    // The description is indented by four, which leaves 12 of the 16 bytes: "wraps at six" fills
    // them exactly, and the rest goes to the next line even though the cut falls inside a word.
    Basalt::setWrapWidth(16);
    Argument argument("option", '\0', "wraps at sixteen bytes");
    argument.environmentVariable = "VARIABLE";
    EXPECT_EQ(block(argument, 2), "  --option\n"
                                  "    wraps at six\n"
                                  "    teen bytes\n"
                                  "    default environment variable: \n"
                                  "VARIABLE\n")
        << "a line holds at most 16 bytes; the variable's indentation lies beyond the width";
}

TEST_F(HelpOutputTest, HeaderVariants)
{
    // Later steps build on these values, taking away one detail at a time.
    Basalt::applicationDetails.name = "Tool";
    Basalt::applicationDetails.version = "1.2";
    Basalt::applicationDetails.description = "Does things";
    EXPECT_EQ(help(), "Tool, version 1.2\n\nDoes things\n\n");

    Basalt::escapeCodesEnabled = true;
    EXPECT_EQ(help(), "\x1b[1mTool, version 1.2\n\n\x1b[0mDoes things\n\n");
    Basalt::escapeCodesEnabled = false;

    Basalt::applicationDetails.name = "";
    EXPECT_EQ(help(), "version 1.2\n\nDoes things\n\n");

    // A null description still leaves its line breaks behind; once the version is null as well,
    // nothing at all is printed.
    Basalt::applicationDetails.description = nullptr;
    EXPECT_EQ(help(), "version 1.2\n\n\n\n");

    Basalt::applicationDetails.version = nullptr;
    EXPECT_EQ(help(), "");
}

TEST_F(HelpOutputTest, FooterVariants)
{
    // Each part of the footer brings its own blank line in front, so removing one part leaves no
    // gap behind.
    Basalt::applicationDetails.dependencyVersions = {"a 1", "b 2"};
    EXPECT_EQ(help(), "\nLinked against: a 1, b 2\n");
    Basalt::applicationDetails.url = "https://example.org";
    EXPECT_EQ(help(), "\nLinked against: a 1, b 2\n\nProject website: https://example.org\n");
    Basalt::applicationDetails.dependencyVersions.clear();
    EXPECT_EQ(help(), "\nProject website: https://example.org\n");
}

TEST_F(HelpOutputTest, OperationsAndTopLevelOptions)
{
    Argument run("run", 'r', "runs");
    run.flags = ArgumentFlag::Operation;
    Argument hiddenOperation("secret", '\0', "");
    hiddenOperation.flags = ArgumentFlag::Operation | ArgumentFlag::Hidden;
    Argument verbose("verbose", 'v', "talks");
    verbose.flags = ArgumentFlag::Combinable;
    // The help argument is registered with the parser but expected in no listing, and neither is
    // the hidden operation.
    Basalt::HelpArgument helpArgument(parser);
    parser.setTopLevelArguments({&run, &hiddenOperation, &helpArgument, &verbose});
    EXPECT_EQ(help(),
              "Available operations:\nrun, -r\n  runs\n\nAvailable top-level options:\n--verbose, -v\n  talks\n");

    parser.setTopLevelArguments({&run, &helpArgument});
    EXPECT_EQ(help(), "Available operations:\nrun, -r\n  runs\n") << "help alone makes no option section";
}

TEST_F(HelpOutputTest, ArgumentsWithoutOperations)
{
    Argument verbose("verbose", 'v', "talks");
    Argument hidden("hidden", '\0', "");
    hidden.flags = ArgumentFlag::Hidden;
    Basalt::HelpArgument helpArgument(parser);
    // With no operation in the list the heading is the general one and not the one for top-level
    // options.
    parser.setTopLevelArguments({&helpArgument, &verbose, &hidden});
    EXPECT_EQ(help(), "Available arguments:\n--verbose, -v\n  talks\n");
}

} // namespace
