#pragma once

#include <vector>

namespace Basalt {

// Who the application is: filled by main, read by the help output and the about dialog.
struct ApplicationDetails
{
    const char *name = nullptr;
    const char *author = nullptr;
    const char *version = nullptr;
    const char *url = nullptr;
    const char *domain = nullptr; // set but never read
    const char *description = nullptr;
    const char *license = nullptr;
    const char *credits = nullptr; // set but never read
    std::vector<const char *> dependencyVersions;
};

extern ApplicationDetails applicationDetails;

} // namespace Basalt
