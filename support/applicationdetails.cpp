/*
 * Defines the one shared instance that the header declares extern.
 */
#include "support/applicationdetails.h"

namespace Basalt {

ApplicationDetails applicationDetails;

} // namespace Basalt
