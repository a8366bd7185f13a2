// casketkeeper's command line end to end: help, parse errors and the front ends it picks.

#include "support/applicationidentity.h"
#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Testing::runCasketKeeper;

// <b> and </b> mark the bold parts of the help.
constexpr const char *helpTemplate =
    "<b>Casket Keeper (Qt 6), version <version>\n\n</b>"
    "A simple password store using AES-256-CBC encryption via OpenSSL\n\n"
    "Available operations:\n"
    "<b>qt-widgets-gui, -g</b>\n"
    "  shows a Qt widgets based graphical user interface\n"
    "  <b>--lang, -l</b> [language]\n"
    "    sets the language for the Qt GUI\n"
    "  <b>--qmljsdebugger, -q</b> [port:<port_from>[,port_to][,host:<ip address>][,block]]\n"
    "    enables QML debugging (see https://doc.qt.io/qt-6/qtquick-debugging.html)\n"
    "  <b>--widgets-style</b> [breeze/cleanlooks/fusion/kvantum/oxygen/adwaita/windows/...]\n"
    "    sets the Qt Widgets style\n"
    "    default environment variable: QT_STYLE_OVERRIDE\n"
    "  <b>--icon-theme</b> [theme name] [search path 1] [search path 2] ...\n"
    "    sets the icon theme and additional theme search paths for the Qt GUI\n"
    "    default environment variable: ICON_THEME_SEARCH_PATH and ICON_THEME\n"
    "  <b>--font</b> [name] [size]\n"
    "    sets the font family and size (point) for the Qt GUI\n"
    "  <b>--library-paths</b> [path 1] [path 2] ...\n"
    "    sets the list of directories to search when loading libraries (all existing paths will be deleted)\n"
    "  <b>--platformtheme</b> [qt5ct/kde/...]\n"
    "    specifies the Qt platform theme to be used\n"
    "    default environment variable: QT_QPA_PLATFORMTHEME\n"
    "  <b>--file, -f</b> [path]\n"
    "    specifies the file to be opened (or created when using --modify)\n"
    "\n"
    "<b>qt-quick-gui, -q</b>\n"
    "  shows a Qt quick based graphical user interface\n"
    "  <b>--lang, -l</b> [language]\n"
    "    sets the language for the Qt GUI\n"
    "  <b>--qmljsdebugger, -q</b> [port:<port_from>[,port_to][,host:<ip address>][,block]]\n"
    "    enables QML debugging (see https://doc.qt.io/qt-6/qtquick-debugging.html)\n"
    "  <b>--qqc2-style</b> [default/material/universal/org.kde.desktop/...]\n"
    "    sets the Qt Quick Controls 2 style\n"
    "    default environment variable: QT_QUICK_CONTROLS_STYLE\n"
    "  <b>--icon-theme</b> [theme name] [search path 1] [search path 2] ...\n"
    "    sets the icon theme and additional theme search paths for the Qt GUI\n"
    "    default environment variable: ICON_THEME_SEARCH_PATH and ICON_THEME\n"
    "  <b>--font</b> [name] [size]\n"
    "    sets the font family and size (point) for the Qt GUI\n"
    "  <b>--library-paths</b> [path 1] [path 2] ...\n"
    "    sets the list of directories to search when loading libraries (all existing paths will be deleted)\n"
    "  <b>--platformtheme</b> [qt5ct/kde/...]\n"
    "    specifies the Qt platform theme to be used\n"
    "    default environment variable: QT_QPA_PLATFORMTHEME\n"
    "  <b>--scene-graph-render-loop</b> [basic/windows/threaded]\n"
    "    sets the loop for the Qt Quick Scene Graph OpenGL Renderer\n"
    "    default environment variable: QSG_RENDER_LOOP\n"
    "  <b>--file, -f</b> [path]\n"
    "    specifies the file to be opened (or created when using --modify)\n"
    "\n"
    "<b>interactive-cli, -i</b>\n"
    "  starts the interactive command line interface\n"
    "  <b>--file, -f</b> [path]\n"
    "    specifies the file to be opened (or created when using --modify)\n"
    "\n"
    "Linked against: Basalt (static): 5.9.0, Vellum library: 5.0.4\n"
    "\n"
    "Project website: https://casketkeeper.example.org\n";

// Turns the template into the exact text the program should print. With escape codes the bold
// marks become terminal sequences, otherwise they vanish. Other words in angle brackets, such as
// <port_from>, belong to the help and stay.
std::string expectedHelp(bool escapeCodes)
{
    std::string help = helpTemplate;
    const std::string versionMark = "<version>";
    // The version comes from the application's identity, so a new version needs no change to the
    // template. Only the first mark is replaced, and the template has just one.
    help.replace(help.find(versionMark), versionMark.size(), Basalt::ApplicationIdentity::version);
    // The marks can be handled one after the other because "<b>" does not occur inside "</b>".
    for (const auto &[mark, sequence] : {std::pair{"<b>", "\x1b[1m"}, std::pair{"</b>", "\x1b[0m"}}) {
        const std::string markText = mark;
        for (std::size_t at = help.find(markText); at != std::string::npos; at = help.find(markText, at)) {
            const std::string replacement = escapeCodes ? sequence : "";
            help.replace(at, markText.size(), replacement);
            // The search goes on behind the inserted text. For a mark at 0 that is position 4 with
            // the four-byte bold sequence, and position 0 when the mark was simply removed.
            at += replacement.size();
        }
    }
    return help;
}

// One way of asking for the help. The expected text is not part of the case, as it follows from
// escapeCodes.
struct HelpCase
{
    // Becomes the end of the test's name, so it has to be unique within the suite and made of
    // characters GoogleTest accepts there.
    const char *name;
    std::vector<std::string> args;
    // Text and not a bool, because it is handed over as the value of an environment variable.
    const char *escapeCodes;
};

class HelpEndToEndTest : public ::testing::TestWithParam<HelpCase>
{};

TEST_P(HelpEndToEndTest, PrintsTheWholeHelp)
{
    const HelpCase &testCase = GetParam();
    // The variable is set in every case, also to "0", so the expected text does not depend on a
    // default.
    const auto result = runCasketKeeper(testCase.args, {}, {{"ENABLE_ESCAPE_CODES", testCase.escapeCodes}});
    // The conversion to std::string makes this compare characters; comparing the two pointers
    // would say nothing about the text. Any value but "0" expects the coded form.
    EXPECT_EQ(result.out, expectedHelp(std::string(testCase.escapeCodes) != "0"));
    // Help that was asked for is a result, not an error: it belongs on standard output, with exit
    // code 0.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// The long name and the letter must give the same text, and the third case covers the escape
// codes. The lambda names each test after its case instead of a number.
INSTANTIATE_TEST_SUITE_P(Spellings, HelpEndToEndTest,
                         ::testing::Values(HelpCase{"LongName", {"--help"}, "0"}, HelpCase{"Letter", {"-h"}, "0"},
                                           HelpCase{"WithEscapeCodes", {"--help"}, "1"}),
                         [](const auto &info) { return info.param.name; });

// One command line with everything it should produce. Both streams are compared in full, so a
// message on the wrong stream or a missing line break at the end fails the case.
struct CommandLineCase
{
    const char *name;
    std::vector<std::string> args;
    const char *escapeCodes;
    const char *out;
    // Parse errors are expected here, with out left empty. The Qt quick notice arrives here as
    // well, though its exit code is 0.
    const char *err;
    // 1 for each parse error; 0 for the notice, the empty word and the completion.
    int exitCode;
};

class CommandLineEndToEndTest : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLineEndToEndTest, OutputAndExitCode)
{
    const CommandLineCase &testCase = GetParam();
    // Runs the real executable, so parsing, the choice of the front end in main and the exit code
    // are tested together.
    const auto result = runCasketKeeper(testCase.args, {}, {{"ENABLE_ESCAPE_CODES", testCase.escapeCodes}});
    EXPECT_EQ(result.out, testCase.out);
    EXPECT_EQ(result.err, testCase.err);
    EXPECT_EQ(result.exitCode, testCase.exitCode);
}

// In "-i a b" the word a is taken as the file's path, which has room for one value, so b is the
// unknown one. The cases with -i or -g all fail in the parser, which exits before main starts a
// shell or loads the GUI module. One empty word selects no front end, so main runs to its end
// silently with 0. The Qt quick cases show that a file is accepted there but changes nothing about
// the notice.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineEndToEndTest,
    ::testing::Values(
        CommandLineCase{"UnknownWord",
                        {"-i", "a", "b"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: The specified argument \"b\" is unknown.\n"
                        "See --help for available commands.\n",
                        1},
        CommandLineCase{"UnknownWordWithEscapeCodes",
                        {"-i", "a", "b"},
                        "1",
                        "",
                        "\x1b[1;31mError: \x1b[0m\x1b[1mUnable to parse arguments: \x1b[0mThe specified argument "
                        "\"b\" is unknown.\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"HelpTwice",
                        {"--help", "--help"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: The argument \"help\" mustn't be specified more than 1 "
                        "time.\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"HelpWithShell",
                        {"--help", "-i"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: The argument \"help\" can not be combined with "
                        "\"interactive-cli\".\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"FileWithoutValue",
                        {"interactive-cli", "--file"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: Not all parameter for argument \"file\" provided. You "
                        "have to provide the following parameter: path\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"QtQuickNotice",
                        {"qt-quick-gui"},
                        "0",
                        "",
                        "The application has not been built with Qt quick support.\n",
                        0},
        CommandLineCase{"QtQuickNoticeWithFile",
                        {"-q", "x.cskpr"},
                        "0",
                        "",
                        "The application has not been built with Qt quick support.\n",
                        0},
        CommandLineCase{"OneEmptyWord", {""}, "0", "", "", 0},
        CommandLineCase{"MistypedOptionIsSuggested",
                        {"-q", "x", "y"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: The specified argument \"y\" is unknown.\n"
                        "Did you mean --lang or --font?\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"MistypedOptionAfterTheFile",
                        {"-g", "x", "--lnag"},
                        "0",
                        "",
                        "Error: Unable to parse arguments: The specified argument \"--lnag\" is unknown.\n"
                        "Did you mean --lang or --font?\nSee --help for available commands.\n",
                        1},
        CommandLineCase{"CompletionOfAnEmptyLine",
                        {"--bash-completion-for", "0", ""},
                        "0",
                        "COMPREPLY=('interactive-cli' 'qt-quick-gui' 'qt-widgets-gui' )\n",
                        "",
                        0}),
    [](const auto &info) { return info.param.name; });

// The completion prints shell code that bash evaluates, so a file name must come through as plain
// text. The names hold command substitutions that would create the files x, y and z if bash ran
// them.
TEST(CompletionEndToEndTest, BashTakesHostileNamesLiterally)
{
    const Testing::TemporaryDirectory dir;
    // The single quotes are part of the name. Putting the name between single quotes without
    // escaping them would end the quoting early and let the substitution run.
    Testing::writeFile(dir.file("a'$(touch x)'"), "");
    // A directory of this kind tests the part of a path before the slash, with a second
    // substitution in the file below it.
    std::filesystem::create_directory(dir.path() / "d$(touch y)");
    Testing::writeFile(dir.file("d$(touch y)/f'$(touch z)'"), "");
    // compopt only works inside a completion function; its complaint is not the point here.
    const char *script = "eval \"$(\"$0\" --bash-completion-for 1 -i \"$1\")\" 2>/dev/null; "
                         "printf '%s\\n' \"${COMPREPLY[@]}\"";
    // After -c and the script, bash takes the next word as $0 and the one after it as $1, here the
    // executable and the word to complete. The script evaluates what the program prints and then
    // writes each element of COMPREPLY on a line of its own. It runs in the temporary directory,
    // so names are found relative to it and a planted file would appear there.
    const auto files = Testing::runProcess("/bin/bash", {"-c", script, CASKET_EXECUTABLE, "a"}, {}, {}, dir.file(""));
    // Bash has removed the quoting by now, so the name has to equal the one on disk, character for
    // character.
    EXPECT_EQ(files.out, "a'$(touch x)'\n");
    // The word already contains the directory, and the completion has to return it in front of the
    // file name, since it replaces the whole word.
    const auto nested =
        Testing::runProcess("/bin/bash", {"-c", script, CASKET_EXECUTABLE, "d$(touch y)/f"}, {}, {}, dir.file(""));
    EXPECT_EQ(nested.out, "d$(touch y)/f'$(touch z)'\n");
    // Checked after both runs, because matching output alone does not prove that no substitution
    // ran: each would have left the file it touches. The name is added to the message to tell
    // which one did.
    for (const char *planted : {"x", "y", "z"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / planted)) << planted;
    }
}

} // namespace
