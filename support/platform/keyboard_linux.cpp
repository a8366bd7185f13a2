#include "support/platform/platform.h"

namespace Basalt::Platform {

bool capsLockOn()
{
    return false;
}

} // namespace Basalt::Platform
