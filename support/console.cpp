/*
 * Connects the program to its terminal: it flushes output at exit, reads answers line by line and
 * turns platform data into the program's own records. Questions go through readInputLine, so they
 * share its handling of line ends and of exhausted input.
 */
#include "support/console.h"

#include "support/platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace Basalt {

void acquireConsole()
{
    // Linux processes inherit their standard streams, so there is nothing to attach; what remains is
    // flushing them at exit, registered once.
    static const bool registered = [] {
        std::ios_base::sync_with_stdio(true);
        std::atexit(releaseConsole);
        return true;
    }();
    static_cast<void>(registered);
}

void releaseConsole()
{
    // The streams stay open: static destructors may still write to them.
    std::cout.flush();
    // The C++ streams are flushed before the C ones because, while synchronized, they pass their
    // output on to stdout and stderr.
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

bool readInputLine(std::istream &input, std::string &line)
{
    if (!std::getline(input, line)) {
        // getline may leave the old text in place when the stream has already failed, so it is
        // cleared here.
        line.clear();
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

bool askYesOrNo(const char *question, DefaultAnswer defaultAnswer)
{
    // The capital letter marks the default: [Y/n] for Yes, [y/N] for No, [y/n] for None.
    std::cout << question << " [" << (defaultAnswer == DefaultAnswer::Yes ? 'Y' : 'y') << '/'
              << (defaultAnswer == DefaultAnswer::No ? 'N' : 'n') << "] ";
    std::cout.flush();
    for (std::string line;;) {
        if (!readInputLine(std::cin, line)) {
            // Asking again could never be answered.
            return false;
        }
        if (line == "y" || line == "Y") {
            return true;
        }
        if (line == "n" || line == "N") {
            return false;
        }
        if (line.empty() && defaultAnswer != DefaultAnswer::None) {
            return defaultAnswer == DefaultAnswer::Yes;
        }
        std::cout << "Please enter [y] or [n]: ";
        std::cout.flush();
    }
}

TerminalSize queryTerminalSize()
{
    const auto dimensions = Platform::terminalDimensions();
    return {dimensions.rows, dimensions.columns};
}

CommandLineArguments utf8CommandLine()
{
    CommandLineArguments arguments;
    const auto words = Platform::processArguments();
    arguments.storage.reserve(words.size());
    arguments.argv.reserve(words.size());
    for (const auto &word : words) {
        // make_unique zero-fills the array, so the extra byte already is the terminator. The
        // characters live in their own allocations, which is why the pointers in argv survive
        // changes to the vector.
        auto &copy = arguments.storage.emplace_back(std::make_unique<char[]>(word.size() + 1));
        std::memcpy(copy.get(), word.data(), word.size());
        arguments.argv.push_back(copy.get());
    }
    return arguments;
}

} // namespace Basalt
