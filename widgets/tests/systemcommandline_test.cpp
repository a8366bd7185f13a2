// The program's own command-line tree read by the parser.

#include "widgets/tests/systemargumenttree.h"

#include "support/consolephrase.h"
#include "support/parseerror.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Testing::SystemArgumentTree;

// Returns the values of the only occurrence. With none or several it returns one marker such as
// "<0 occurrences>", which matches no expected value, so the comparison fails with the count in
// its output and front() is never called on an empty list.
std::vector<std::string> valuesOf(const Basalt::Argument &argument)
{
    if (argument.occurrences.size() != 1) {
        return {"<" + std::to_string(argument.occurrences.size()) + " occurrences>"};
    }
    const auto &values = argument.occurrences.front().values;
    return {values.begin(), values.end()};
}

TEST(SystemCommandLineTest, NoWordsMeanTheWidgetsGui)
{
    SystemArgumentTree tree;
    // The tree puts the executable's name in front, so the parser still gets one word. With
    // nothing else to go by, it marks the default argument as present, once and without values.
    tree.parse({});
    ASSERT_EQ(tree.widgetsGui().occurrences.size(), 1u);
    EXPECT_TRUE(tree.widgetsGui().occurrences[0].values.empty());
    EXPECT_FALSE(tree.file.isPresent());
    EXPECT_EQ(tree.parser.defaultArgument, &tree.widgetsGui());
}

struct FileValueCase
{
    // Becomes part of the test's name, so it must be unique within the suite and consist of
    // letters, digits or underscores.
    const char *name;
    std::vector<std::string> words;
    // Name of the top-level operation expected to be selected, whether it was typed or chosen by
    // default.
    const char *frontEnd;
    const char *value;
};

class FileValueTest : public ::testing::TestWithParam<FileValueCase>
{};

TEST_P(FileValueTest, FileGetsItsValueUnderTheFrontEnd)
{
    const FileValueCase &testCase = GetParam();
    SystemArgumentTree tree;
    // The switch is global to the process. It is set to true so that a "--no-color" acted upon
    // during parsing would show, and put back before the first ASSERT that could leave the test
    // early.
    const bool saved = Basalt::escapeCodesEnabled;
    Basalt::escapeCodesEnabled = true;
    tree.parse(testCase.words);
    EXPECT_TRUE(Basalt::escapeCodesEnabled) << "--no-color is not in the tree";
    Basalt::escapeCodesEnabled = saved;

    Basalt::Argument *frontEnd = tree.parser.presentTopLevelOperation();
    ASSERT_NE(frontEnd, nullptr);
    EXPECT_STREQ(frontEnd->name, testCase.frontEnd);
    EXPECT_EQ(valuesOf(tree.file), std::vector<std::string>{testCase.value});
    // The same file argument is a child of all three front ends, so only the path of its
    // occurrence tells under which one it was given. It holds the front end alone, also when that
    // was the default and never typed.
    EXPECT_EQ(tree.file.occurrences[0].path, std::vector<Basalt::Argument *>{frontEnd});
}

// A word that names no argument falls through to the positional file argument with its dashes
// intact: "--foo" selects the default GUI and becomes the value "--foo". The spellings "-f
// x.cskpr", "-fx.cskpr", "-f=x.cskpr" and "--file=x.cskpr" all give "x.cskpr", without the equals
// sign. Blanks and bytes beyond ASCII must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, FileValueTest,
    ::testing::Values(
        FileValueCase{"BareWord", {"x.cskpr"}, "qt-widgets-gui", "x.cskpr"},
        FileValueCase{"LetterThenWord", {"-f", "x.cskpr"}, "qt-widgets-gui", "x.cskpr"},
        FileValueCase{"LetterGlued", {"-fx.cskpr"}, "qt-widgets-gui", "x.cskpr"},
        FileValueCase{"NameWithEquals", {"--file=x.cskpr"}, "qt-widgets-gui", "x.cskpr"},
        FileValueCase{"LetterWithEquals", {"-f=x.cskpr"}, "qt-widgets-gui", "x.cskpr"},
        FileValueCase{"UnknownLongName", {"--foo"}, "qt-widgets-gui", "--foo"},
        FileValueCase{"UnknownLetter", {"-x"}, "qt-widgets-gui", "-x"},
        FileValueCase{"NoColorIsNoArgumentHere", {"--no-color"}, "qt-widgets-gui", "--no-color"},
        FileValueCase{"WidgetsGuiLetter", {"-g", "a b.cskpr"}, "qt-widgets-gui", "a b.cskpr"},
        FileValueCase{"ShellBareWord", {"interactive-cli", "some.cskpr"}, "interactive-cli", "some.cskpr"},
        FileValueCase{"ShellFileOption", {"interactive-cli", "--file", "some.cskpr"}, "interactive-cli", "some.cskpr"},
        FileValueCase{"ShellUnknownDashWord", {"-i", "--foo"}, "interactive-cli", "--foo"},
        FileValueCase{"QuickGui", {"-q", "x"}, "qt-quick-gui", "x"},
        FileValueCase{"NonAsciiPath",
                      {"qt-widgets-gui", "\xc3\xa4\xe2\x82\xac.cskpr"},
                      "qt-widgets-gui",
                      "\xc3\xa4\xe2\x82\xac.cskpr"}),
    [](const auto &info) { return info.param.name; });

// The file needs a value only when it is given; leaving it out is no error. Naming the shell also
// keeps the default GUI from being marked as present.
TEST(SystemCommandLineTest, ShellWithoutFile)
{
    SystemArgumentTree tree;
    tree.parse({"interactive-cli"});
    EXPECT_TRUE(tree.interactiveCli.isPresent());
    EXPECT_FALSE(tree.file.isPresent());
    EXPECT_FALSE(tree.widgetsGui().isPresent());
}

TEST(SystemCommandLineTest, GuiOptionsAndTheSharedAbbreviation)
{
    SystemArgumentTree tree;
    // The first "-q" selects the quick GUI; below it the same letter means "qmljsdebugger", which
    // takes "1234". The icon theme collects "breeze" and "/a" until "-f" is recognised, and the
    // font takes its two values at the end.
    tree.parse({"-q", "-q", "1234", "--icon-theme", "breeze", "/a", "-f", "x", "--font", "Arial", "12"});
    EXPECT_TRUE(tree.quickGui().isPresent());
    EXPECT_EQ(valuesOf(tree.option("qmljsdebugger")), std::vector<std::string>{"1234"});
    EXPECT_EQ(valuesOf(tree.option("icon-theme")), (std::vector<std::string>{"breeze", "/a"}))
        << "any number of values ends at a name of the level";
    EXPECT_EQ(valuesOf(tree.file), std::vector<std::string>{"x"});
    EXPECT_EQ(valuesOf(tree.option("font")), (std::vector<std::string>{"Arial", "12"}));
}

TEST(SystemCommandLineTest, OptionsOfBothGuisAreShared)
{
    SystemArgumentTree tree;
    tree.parse({"qt-widgets-gui", "--lang", "de"});
    EXPECT_EQ(tree.option("lang").occurrences.at(0).path, std::vector<Basalt::Argument *>{&tree.widgetsGui()});
    // option() searches the quick GUI's children first, yet the occurrence came from the widgets
    // GUI. Both hold the same object, so its path is what tells the two apart.
    EXPECT_EQ(&tree.option("lang"), tree.quickGui().children.front());
}

struct SystemFailureCase
{
    const char *name;
    std::vector<std::string> words;
    // The whole message is compared, not a part of it, so rewording one in the parser means
    // changing it here too.
    const char *message;
};

class SystemFailureTest : public ::testing::TestWithParam<SystemFailureCase>
{};

TEST_P(SystemFailureTest, FailsWithTheMessageAndPrintsNoHelp)
{
    const SystemFailureCase &testCase = GetParam();
    SystemArgumentTree tree;
    std::ostringstream out;
    // Standard output is diverted into a string while parsing. The stream is put back after the
    // catch block, before "out" is destroyed, as std::cout would otherwise keep a dangling buffer.
    std::streambuf *const saved = std::cout.rdbuf(out.rdbuf());
    try {
        // Callbacks are enabled on purpose: the help callback would print if it ran, so the empty
        // output shows that a violated constraint stops the parse before that.
        tree.parse(testCase.words, Basalt::ParseBehaviour::ValidateConstraints | Basalt::ParseBehaviour::RunCallbacks);
        ADD_FAILURE() << "no parse error";
    } catch (const Basalt::ParseError &error) {
        EXPECT_EQ(std::string(error.what()), testCase.message);
    }
    std::cout.rdbuf(saved);
    EXPECT_EQ(out.str(), "");
}

// The file takes one value, so in "-i a b" the "b" has nowhere to go and is unknown. Order matters
// for the letter "q": in "-q -g" both GUIs are selected and clash, while in "-g -q" the letter is
// looked up below the widgets GUI first and means the debugger option, which then lacks its value.
INSTANTIATE_TEST_SUITE_P(
    Lines, SystemFailureTest,
    ::testing::Values(
        SystemFailureCase{"SecondValueAfterShell", {"-i", "a", "b"}, "The specified argument \"b\" is unknown."},
        SystemFailureCase{
            "HelpWithShell", {"--help", "-i"}, "The argument \"help\" can not be combined with \"interactive-cli\"."},
        SystemFailureCase{"ShellThenHelp",
                          {"-i", "a", "--help"},
                          "The argument \"help\" can not be combined with \"interactive-cli\"."},
        SystemFailureCase{
            "HelpTwice", {"--help", "--help"}, "The argument \"help\" mustn't be specified more than 1 time."},
        SystemFailureCase{
            "HelpLetterTwice", {"-h", "-h"}, "The argument \"help\" mustn't be specified more than 1 time."},
        SystemFailureCase{"FileWithoutValue",
                          {"-i", "-f"},
                          "Not all parameter for argument \"file\" provided. You have to provide the following "
                          "parameter: path"},
        SystemFailureCase{"FontWithOneValue",
                          {"--font", "Arial"},
                          "Not all parameter for argument \"font\" provided. You have to provide the following "
                          "parameter: name size"},
        SystemFailureCase{
            "TwoGuis", {"-q", "-g"}, "The argument \"qt-quick-gui\" can not be combined with \"qt-widgets-gui\"."},
        SystemFailureCase{"LetterQUnderTheWidgetsGuiIsTheDebugger",
                          {"-g", "-q"},
                          "Not all parameter for argument \"qmljsdebugger\" provided. You have to provide the "
                          "following parameter: port:<port_from>[,port_to][,host:<ip address>][,block]"}),
    [](const auto &info) { return info.param.name; });

TEST(SystemCommandLineTest, HelpAloneRunsItsCallback)
{
    SystemArgumentTree tree;
    const bool savedEscapeCodes = Basalt::escapeCodesEnabled;
    // Escape codes are switched off so that the help text can be searched as plain text. Both this
    // global and the stream buffer are restored before the checks.
    Basalt::escapeCodesEnabled = false;
    std::ostringstream out;
    std::streambuf *const saved = std::cout.rdbuf(out.rdbuf());
    tree.parse({"-h"}, Basalt::ParseBehaviour::ValidateConstraints | Basalt::ParseBehaviour::RunCallbacks);
    std::cout.rdbuf(saved);
    Basalt::escapeCodesEnabled = savedEscapeCodes;
    // Only this excerpt is looked for, so other parts of the help may change freely. On failure
    // the whole output is printed.
    EXPECT_NE(out.str().find("Available operations:\nqt-widgets-gui, -g\n"), std::string::npos) << out.str();
    // Help counts as a choice of its own, so the default GUI isn't selected beside it.
    EXPECT_FALSE(tree.widgetsGui().isPresent());
}

} // namespace
