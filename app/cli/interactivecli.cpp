/*
 * Reads lines, looks each one up in a command table and calls the method that carries it out. The
 * commands share the store, the current entry and two flags: m_modified makes quit() refuse, and
 * m_quitRequested ends the loop in run() once the running command has returned. Answers that a
 * command asks for through readLine() or readHiddenLine() come from the same input as the
 * commands, so piped input must hold them right after the command line.
 */
#include "app/cli/interactivecli.h"

#include "app/cli/terminaltext.h"

#include "support/console.h"
#include "support/platform/platform.h"

#include <array>
#include <iostream>
#include <istream>
#include <ostream>

namespace Cli {

void clearConsole()
{
    Basalt::Platform::clearTerminal();
}

// Whether the output is a terminal is asked once, so shown() treats text the same way for the
// whole session.
InteractiveCli::InteractiveCli()
    : m_output(&std::cout)
    , m_input(&std::cin)
    , m_outputIsTerminal(Basalt::Platform::stdoutIsTerminal())
{
    Basalt::acquireConsole();
}

InteractiveCli::~InteractiveCli() = default;

void InteractiveCli::run(const std::string &file)
{
    if (!file.empty()) {
        // A file that can not be opened does not end the shell; openStoreFile() reports the error
        // and the loop starts with no file open.
        openStoreFile(file, false);
    }
    // The flag is tested before each read, so no further line is taken from the input after a
    // quit.
    for (std::string line; !m_quitRequested;) {
        if (!Basalt::readInputLine(*m_input, line)) {
            // Nobody is left to type "q!": the end of the input ends the shell without saving.
            m_quitRequested = true;
            break;
        }
        // An empty line fits no command word and would be answered with "command is unknown".
        if (!line.empty()) {
            executeCommand(line);
        }
    }
}

// A command whose argument is optional has two rows, the one without argument first. Plain
// "rmentry" stops there and removes the current entry, while "rmentry a/b" passes that row and
// reaches the second. With the rows swapped, plain "rmentry" would end in the message about a
// missing parameter.
void InteractiveCli::executeCommand(const std::string &line)
{
    using Action = void (*)(InteractiveCli &, const std::string &argument);
    struct Command
    {
        // The long word goes first when the short one is its beginning. For the line "mkn",
        // "mknode" clears missing and "mkn" then sets it. The other way round the flag would end
        // up cleared and the line would be called unknown.
        std::array<std::string_view, 2> words; // an empty second word: the command has one word only
        bool takesArgument;
        Action action;
    };
    // Tested in this order; the first row that matches runs.
    static constexpr Command commands[] = {
        {{"quit", "q"}, false, [](InteractiveCli &cli, const std::string &) { cli.quit(); }},
        {{"q!"}, false, [](InteractiveCli &cli, const std::string &) { cli.m_quitRequested = true; }},
        {{"wq"},
         false,
         [](InteractiveCli &cli, const std::string &) {
             // Quitting after a failed save would lose the changes; with nothing open there is nothing to lose.
             const bool wasOpen = cli.isFileOpen();
             // saveStoreFile() also returns false when nothing is open; wasOpen tells that case
             // from a failed save.
             if (cli.saveStoreFile() || !wasOpen) {
                 cli.m_quitRequested = true;
             }
         }},
        {{"clear", "c"}, false, [](InteractiveCli &, const std::string &) { clearConsole(); }},
        {{"openreadonly", "or"},
         true,
         [](InteractiveCli &cli, const std::string &path) { cli.openStoreFile(path, true); }},
        {{"open", "o"}, true, [](InteractiveCli &cli, const std::string &path) { cli.openStoreFile(path, false); }},
        {{"close"}, false, [](InteractiveCli &cli, const std::string &) { cli.closeStoreFile(); }},
        {{"save", "w"}, false, [](InteractiveCli &cli, const std::string &) { cli.saveStoreFile(); }},
        {{"create", "cr"}, true, [](InteractiveCli &cli, const std::string &path) { cli.createStoreFile(path); }},
        {{"chpassphrase"}, false, [](InteractiveCli &cli, const std::string &) { cli.changePassphrase(); }},
        {{"rmpassphrase"}, false, [](InteractiveCli &cli, const std::string &) { cli.removePassphrase(); }},
        {{"pwd"}, false, [](InteractiveCli &cli, const std::string &) { cli.printWorkingPath(); }},
        {{"cd"}, true, [](InteractiveCli &cli, const std::string &path) { cli.changeWorkingEntry(path); }},
        {{"ls", "l"}, false, [](InteractiveCli &cli, const std::string &) { cli.listWorkingEntry(); }},
        {{"tree", "t"}, false, [](InteractiveCli &cli, const std::string &) { cli.tree(); }},
        {{"mknode", "mkn"},
         true,
         [](InteractiveCli &cli, const std::string &label) { cli.makeEntry(Io::EntryType::Node, label); }},
        {{"mkaccount", "mka"},
         true,
         [](InteractiveCli &cli, const std::string &label) { cli.makeEntry(Io::EntryType::Account, label); }},
        {{"rmentry", "rme"}, false, [](InteractiveCli &cli, const std::string &) { cli.removeEntry("."); }},
        {{"rmentry", "rme"}, true, [](InteractiveCli &cli, const std::string &path) { cli.removeEntry(path); }},
        {{"rnentry", "rne"}, true, [](InteractiveCli &cli, const std::string &path) { cli.renameEntry(path); }},
        {{"mventry", "me"}, true, [](InteractiveCli &cli, const std::string &path) { cli.moveEntry(path); }},
        {{"readfield", "rf"}, true, [](InteractiveCli &cli, const std::string &name) { cli.readField(name); }},
        {{"setfield", "sf"}, true, [](InteractiveCli &cli, const std::string &name) { cli.setField(false, name); }},
        {{"setfieldpw", "sp"}, true, [](InteractiveCli &cli, const std::string &name) { cli.setField(true, name); }},
        {{"rmfield"}, true, [](InteractiveCli &cli, const std::string &name) { cli.removeField(name); }},
        {{"help", "?"}, false, [](InteractiveCli &cli, const std::string &) { cli.printHelp(); }},
    };

    bool missing = false;
    std::string argument;
    for (const auto &command : commands) {
        for (const auto word : command.words) {
            // Without this skip the empty second word would match a line that begins with a blank:
            // " x" would run cd with the argument "x".
            if (word.empty()) {
                continue;
            }
            // A command without argument needs the exact word, so "ls x" is unknown instead of
            // running ls and ignoring the rest. Its action is handed an empty argument.
            if (command.takesArgument ? splitCommandArgument(line, word, argument, missing) : line == word) {
                command.action(*this, argument);
                return;
            }
        }
        // Judged once both words have been tried. A row that leaves missing set ends the search,
        // so the flag is false whenever a new row begins. Both "cd" and "cd" with a single blank
        // after it end here.
        if (command.takesArgument && missing) {
            output() << "parameter is missing" << std::endl;
            return;
        }
    }
    output() << "command is unknown" << std::endl;
}

void InteractiveCli::quit()
{
    if (isFileOpen() && m_modified) {
        output() << "file modified; use q! or wq" << std::endl;
        return;
    }
    m_quitRequested = true;
}

std::string InteractiveCli::shown(std::string_view text) const
{
    return m_outputIsTerminal ? terminalText(text) : std::string(text);
}

std::string InteractiveCli::readLine()
{
    std::string line;
    // The result is dropped, so the end of the input looks like an empty answer: renaming and
    // moving are then refused, and a passphrase counts as not entered.
    Basalt::readInputLine(*m_input, line);
    return line;
}

std::string InteractiveCli::readHiddenLine(std::string_view prompt, bool lineBreak)
{
    std::string line;
    // Kept outside the block because the suppressor has to be destroyed, and the echo restored,
    // before the line break is dealt with, while its state is still needed there.
    bool echoSuppressed = false;
    {
        // Echo goes off before the prompt appears, so nothing typed after it can be shown.
        const Basalt::Platform::EchoSuppressor echoOff;
        echoSuppressed = echoOff.active();
        output() << prompt;
        // The prompt has no line end, so it is flushed to be visible before the read waits.
        output().flush();
        line = readLine();
    }
    // A terminal without echo still shows the line end itself (but not the end of the input); elsewhere
    // the shell writes it.
    const bool terminalShowedLineEnd = echoSuppressed && Basalt::Platform::stdoutIsTerminal() && !m_input->eof();
    // With the output sent to a file, the line end typed at the terminal never reaches that file,
    // so it is written here. The same holds at the end of the input, where no line end was typed.
    if (lineBreak && !terminalShowedLineEnd) {
        output() << std::endl;
    }
    return line;
}

} // namespace Cli
