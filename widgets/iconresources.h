#pragma once

namespace Feldspar {

// The library's compiled-in icons (":/feldspar/icons/…"). The bundle registers itself when the
// program starts and unregisters at exit; these register it once more (each returns 1).
int registerIconResources();
int unregisterIconResources();
int initIconResources();
int cleanupIconResources();

} // namespace Feldspar
