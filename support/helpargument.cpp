/*
 * Sets up the argument whose callback prints the help of the parser it was built with.
 */
#include "support/helpargument.h"

#include "support/argumentparser.h"
#include "support/console.h"

#include <iostream>

namespace Basalt {

HelpArgument::HelpArgument(ArgumentParser &parser)
    : Argument("help", 'h', "shows this information", nullptr)
{
    // Holds the parser by reference, so the parser must outlive this callback.
    callback = [&parser](const ArgumentOccurrence &) {
        acquireConsole();
        parser.printHelp(std::cout);
    };
}

} // namespace Basalt
