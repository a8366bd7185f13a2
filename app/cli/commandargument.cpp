/*
 * Tells a command word from its argument by length first, then by prefix and blank, so the
 * character after the word is read only when the line has one.
 */
#include "app/cli/interactivecli.h"

namespace Cli {

bool splitCommandArgument(std::string_view line, std::string_view command, std::string &argument, bool &missing)
{
    if (line.size() <= command.size()) {
        if (command.starts_with(line)) {
            missing = line.size() == command.size();
        }
        return false;
    }
    if (!line.starts_with(command) || line[command.size()] != ' ') {
        return false;
    }
    if (line.size() == command.size() + 1) {
        missing = true;
        return false;
    }
    argument = line.substr(command.size() + 1);
    return true;
}

} // namespace Cli
