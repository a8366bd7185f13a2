/*
 * Checks the console helpers: the yes-or-no question, line reading, the terminal size query and
 * the UTF-8 command line. Some tests swap state that the whole process shares, the buffers of
 * std::cin and std::cout or the descriptor behind standard output, and put it back before they
 * check results. The command-line test starts this same binary again with a variable set; an
 * initializer then dumps the received words to a file and ends that child, and the parent compares
 * the file with what it passed.
 */
#include "support/console.h"

#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <pty.h>
#include <unistd.h>

namespace {

using Basalt::DefaultAnswer;

// Run as a child by the command-line test: the test binary writes the words it received, each ended
// by a zero byte, to the file named in this variable and ends before any test runs.
constexpr const char *commandLineOutputVariable = "CASKET_TEST_WRITE_COMMAND_LINE_TO";

// Runs while namespace-scope variables are initialized, ahead of GoogleTest's own reading of the
// arguments. Without the variable it returns false and the tests go on as usual. With it the
// process ends here: 0 on success, 2 when the file cannot be opened, 3 when closing it fails.
[[maybe_unused]] const bool commandLineWritten = [] {
    const char *outputPath = std::getenv(commandLineOutputVariable);
    if (!outputPath) {
        return false;
    }
    const auto arguments = Basalt::utf8CommandLine();
    std::FILE *output = std::fopen(outputPath, "wb");
    if (!output) {
        std::_Exit(2);
    }
    // The length plus one takes in the word's own zero byte, so an empty word still leaves one
    // byte and words holding spaces stay apart.
    for (const char *word : arguments.argv) {
        std::fwrite(word, 1, std::strlen(word) + 1, output);
    }
    // std::_Exit runs no destructors or exit handlers, so the file is closed first; a failed close
    // also reveals buffered bytes that could not be written.
    std::_Exit(std::fclose(output) == 0 ? 0 : 3);
}();

struct Answer
{
    bool answer;
    std::string output;
};

// Asks with std::cin reading input and std::cout written into the result.
Answer ask(const std::string &input, DefaultAnswer defaultAnswer)
{
    std::istringstream in(input);
    std::ostringstream out;
    // Setting a buffer also clears the stream's error state, so an end of input met by one case
    // does not reach the next. Both string streams must outlive the question, since the global
    // streams use their buffers until the old ones are back.
    auto *const savedIn = std::cin.rdbuf(in.rdbuf());
    auto *const savedOut = std::cout.rdbuf(out.rdbuf());
    const bool answer = Basalt::askYesOrNo("Retry opening?", defaultAnswer);
    std::cin.rdbuf(savedIn);
    std::cin.clear();
    std::cout.rdbuf(savedOut);
    return {answer, out.str()};
}

TEST(AskYesOrNoTest, AcceptsWholeLineAnswersAndTheDefault)
{
    // Expected once for each rejected line: with the lines yes, no and Y, two are refused before
    // the Y counts, so this text follows the question twice.
    constexpr const char *again = "Please enter [y] or [n]: ";
    const struct
    {
        const char *name;
        const char *input;
        DefaultAnswer defaultAnswer;
        bool expected;
        std::string output;
    } cases[] = {
        {"empty line takes default yes", "\n", DefaultAnswer::Yes, true, "Retry opening? [Y/n] "},
        {"empty line takes default no", "\n", DefaultAnswer::No, false, "Retry opening? [y/N] "},
        {"N against default yes", "N\n", DefaultAnswer::Yes, false, "Retry opening? [Y/n] "},
        {"lower-case y", "y\n", DefaultAnswer::No, true, "Retry opening? [y/N] "},
        {"upper-case Y", "Y\n", DefaultAnswer::None, true, "Retry opening? [y/n] "},
        {"lower-case n", "n\n", DefaultAnswer::None, false, "Retry opening? [y/n] "},
        {"other answer asks again", "x\ny\n", DefaultAnswer::Yes, true, std::string("Retry opening? [Y/n] ") + again},
        {"empty line without default asks again", "\nn\n", DefaultAnswer::None, false,
         std::string("Retry opening? [y/n] ") + again},
        {"whole words are not answers", "yes\nno\nY\n", DefaultAnswer::None, true,
         std::string("Retry opening? [y/n] ") + again + again},
        {"answer at the end of input without line break", "y", DefaultAnswer::No, true, "Retry opening? [y/N] "},
        {"end of input answers no despite default yes", "", DefaultAnswer::Yes, false, "Retry opening? [Y/n] "},
        {"end of input after a wrong answer answers no", "x\n", DefaultAnswer::Yes, false,
         std::string("Retry opening? [Y/n] ") + again},
        {"answer with CRLF line end", "n\r\n", DefaultAnswer::Yes, false, "Retry opening? [Y/n] "},
        {"empty CRLF line takes the default", "\r\n", DefaultAnswer::Yes, true, "Retry opening? [Y/n] "},
        {"only one carriage return is dropped", "y\r\r\nn\n", DefaultAnswer::None, false,
         std::string("Retry opening? [y/n] ") + again},
    };
    for (const auto &c : cases) {
        const auto [answer, output] = ask(c.input, c.defaultAnswer);
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
    }
}

TEST(ReadInputLineTest, DropsTheLineEndAndOneCarriageReturnBeforeIt)
{
    const struct
    {
        const char *name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"empty CRLF line", "\r\n", {""}},
        {"two carriage returns keep one", "a\r\r\n", {"a\r"}},
        {"carriage return inside the line stays", "a\rb\r\n", {"a\rb"}},
        {"last line without LF", "a\r\nb\r", {"a", "b"}},
        {"lone carriage return at the end", "\r", {""}},
    };
    for (const auto &c : cases) {
        std::istringstream in(c.input);
        std::vector<std::string> lines;
        // Stops at the first call that reports no line. When the input ends in b and a carriage
        // return without LF, one call still delivers b and the next ends the loop.
        for (std::string line; Basalt::readInputLine(in, line);) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    std::istringstream ended("");
    // Filled beforehand to show that a failed read empties the line instead of leaving old text.
    std::string line = "left over";
    EXPECT_FALSE(Basalt::readInputLine(ended, line));
    EXPECT_EQ(line, "");
}

// Puts fd in the place of standard output while it lives.
class StdoutReplacement
{
public:
    // Both flushes come before the switch, so text buffered by the C++ and C streams still goes to
    // the old target and not into fd. The caller keeps ownership of fd.
    explicit StdoutReplacement(int fd)
    {
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(fd, STDOUT_FILENO);
    }
    ~StdoutReplacement()
    {
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    StdoutReplacement(const StdoutReplacement &) = delete;
    StdoutReplacement &operator=(const StdoutReplacement &) = delete;

private:
    // Initialized before the constructor's body runs, so this duplicates the original standard
    // output while it is still in place. The destructor switches back to it and then closes it.
    int m_saved = ::dup(STDOUT_FILENO);
};

TEST(TerminalSizeTest, IsUnknownWhenStandardOutputIsNoTerminal)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Starts at 1 by 1, so the zeros checked below must come from the query.
    Basalt::TerminalSize size{1, 1};
    {
        // The inner block ends the replacement before the checks, so a failure message reaches the
        // real output.
        StdoutReplacement replacement(fds[1]);
        size = Basalt::queryTerminalSize();
    }
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(size.rows, 0);
    EXPECT_EQ(size.columns, 0);
}

TEST(TerminalSizeTest, IsTheSizeOfTheTerminalOnStandardOutput)
{
    winsize dimensions{};
    dimensions.ws_row = 42;
    dimensions.ws_col = 132;
    int master = -1;
    int slave = -1;
    // The pseudo-terminal gets its size on creation; its slave end behaves as a terminal and so
    // can take the place of standard output.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &dimensions), 0);
    Basalt::TerminalSize size;
    {
        StdoutReplacement replacement(slave);
        size = Basalt::queryTerminalSize();
    }
    ::close(slave);
    ::close(master);
    EXPECT_EQ(size.rows, 42);
    EXPECT_EQ(size.columns, 132);
}

TEST(CommandLineTest, ArrivesAsTheUtf8WordsAsWritten)
{
    const Testing::TemporaryDirectory directory;
    const auto outputPath = directory.file("words");
    const auto executable = std::filesystem::read_symlink("/proc/self/exe").string();
    // The words cover characters of two, three and four UTF-8 bytes, an empty word and one with a
    // space. With --gtest_list_tests, a child that got past the initializer would only list tests
    // and not start this one again.
    const std::vector<std::string> arguments{"--gtest_list_tests", "\u043a\u043b\u044e\u0447 \u20ac\U0001F600", "",
                                             "two words"};
    const auto result = Testing::runProcess(executable, arguments, {}, {{commandLineOutputVariable, outputPath}});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    std::string expected = executable + '\0';
    for (const auto &argument : arguments) {
        expected += argument + '\0';
    }
    EXPECT_EQ(Testing::readFile(outputPath), expected);
}

TEST(CommandLineTest, PointersStayValidWhenTheRecordMoves)
{
    auto arguments = Basalt::utf8CommandLine();
    ASSERT_FALSE(arguments.argv.empty());
    ASSERT_EQ(arguments.argv.size(), arguments.storage.size());
    // The addresses are copied before the move, and the first word's text as well: equal addresses
    // alone would not show that the text behind them is intact.
    const std::vector<char *> pointers = arguments.argv;
    const std::string first = arguments.argv.front();

    const Basalt::CommandLineArguments moved = std::move(arguments);
    for (std::size_t i = 0; i != moved.argv.size(); ++i) {
        EXPECT_EQ(moved.argv[i], pointers[i]);
        EXPECT_EQ(moved.argv[i], moved.storage[i].get());
    }
    EXPECT_EQ(moved.argv.front(), first);
}

} // namespace
