#include "app/cli/interactivecli.h"
#include "app/widgetsguimodule.h"
#include "storefile/crypto/crypto.h"
#include "support/applicationdetails.h"
#include "support/applicationidentity.h"
#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/console.h"
#include "support/consolephrase.h"
#include "support/helpargument.h"
#include "support/platform/platform.h"
#include "widgets/arguments/qtguiarguments.h"

#include <iostream>
#include <memory>
#include <string>

#ifdef CASKET_WITH_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

void fillApplicationDetails()
{
    namespace Identity = Basalt::ApplicationIdentity;
    Basalt::ApplicationDetails &details = Basalt::applicationDetails;
    details.name = Identity::name;
    details.author = Identity::author;
    details.version = Identity::version;
    details.url = Identity::website;
    details.domain = "";
    details.description = Identity::description;
    details.credits = "";
    details.dependencyVersions = {"Basalt (static): 5.9.0", "Vellum library: 5.0.4"};
}

#ifdef CASKET_WITH_MIMALLOC
// The tree of a large store fills tens of megabytes with small blocks; on 2 MiB pages (transparent
// huge pages, which mimalloc asks the kernel for) that costs a few dozen page faults instead of tens
// of thousands, a third of the load. mimalloc reads this option once, as it starts up, which happens
// before the constructors of the libraries run: only the executable's pre-initialisers come earlier.
// With the default eager_commit_delay the first segments are committed piecemeal, on 4 KiB pages.
// Measured with memory fragmented too (bench/README.md): the huge pages win there as well.
void tuneAllocator(int, char **, char **)
{
    mi_option_set_enabled(mi_option_large_os_pages, true);
    mi_option_set(mi_option_eager_commit_delay, 0);
}
__attribute__((section(".preinit_array"), used)) void (*const tuneAllocatorEarly)(int, char **,
                                                                                  char **) = tuneAllocator;
#endif

// Where the shell stays reachable until the process ends (a leak checker sees it held, not lost);
// volatile, so the store is not optimised away.
Cli::InteractiveCli *volatile keptUntilExit = nullptr;

} // namespace

int main()
{
    Basalt::CommandLineArguments commandLine = Basalt::utf8CommandLine();
    const int argc = static_cast<int>(commandLine.argv.size());
    fillApplicationDetails();

    Basalt::QtGuiArguments qtGuiArguments;
    Basalt::ArgumentParser parser;

    Basalt::Argument fileArgument("file", 'f', "specifies the file to be opened (or created when using --modify)");
    fileArgument.valueNames = {"path"};
    fileArgument.requiredValueCount = 1;
    fileArgument.minOccurrences = 0;
    fileArgument.flags |= Basalt::ArgumentFlag::Combinable | Basalt::ArgumentFlag::Positional;
    qtGuiArguments.qtWidgetsGuiArg().addChildArgument(&fileArgument);
    qtGuiArguments.qtQuickGuiArg().addChildArgument(&fileArgument);

    Basalt::Argument interactiveCli("interactive-cli", 'i', "starts the interactive command line interface");
    interactiveCli.flags |= Basalt::ArgumentFlag::Operation;
    interactiveCli.setChildArguments({&fileArgument});

    Basalt::HelpArgument helpArgument(parser);
    parser.setTopLevelArguments(
        {&qtGuiArguments.qtWidgetsGuiArg(), &qtGuiArguments.qtQuickGuiArg(), &interactiveCli, &helpArgument});

    parser.parse(argc, commandLine.argv.data(),
                 Basalt::ParseBehaviour::ValidateConstraints | Basalt::ParseBehaviour::RunCallbacks |
                     Basalt::ParseBehaviour::ExitOnParseError);

    if (interactiveCli.isPresent()) {
        Io::initCrypto();
        auto shell = std::make_unique<Cli::InteractiveCli>();
        const char *file = fileArgument.isPresent() ? fileArgument.firstValueOrEnvironment() : nullptr;
        shell->run(file ? file : std::string());
        shell->wipeSecretsForExit();
        Io::cleanCrypto();
        // Freeing a large store's tree block by block costs as much as a third of loading it; the
        // process's end hands the memory back at once. Only the secrets had to go first.
        keptUntilExit = shell.release();
        return 0;
    }

    const Basalt::Argument &widgetsGui = qtGuiArguments.qtWidgetsGuiArg();
    if (widgetsGui.isPresent()) {
        std::string error;
        auto *runGui = reinterpret_cast<CasketWidgetsGuiEntry *>(
            Basalt::Platform::moduleSymbolBesideExecutable(App::widgetsGuiModuleName, App::widgetsGuiEntryName, error));
        if (!runGui) {
            Basalt::acquireConsole();
            std::cerr << Basalt::ConsolePhrase::Error << "Unable to load the Qt widgets GUI: " << error
                      << Basalt::ConsolePhrase::EndFlush;
            return 1;
        }
        const char *file = fileArgument.isPresent() ? fileArgument.firstValueOrEnvironment() : nullptr;
        return runGui(argc, commandLine.argv.data(), &qtGuiArguments, file);
    }
    if (qtGuiArguments.qtQuickGuiArg().isPresent()) {
        Basalt::acquireConsole();
        std::cerr << "The application has not been built with Qt quick support.\n" << std::flush;
        return 0;
    }
    return 0;
}
