#pragma once

// Stores written through the store-file library for the tests of the front ends to open, in binaries
// that link that library.

#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <functional>
#include <string>

namespace Testing {

// Writes a store at path, saved as both front ends save (compressed, with password hashing, encrypted
// when password is not empty), with the tree fill builds below the root "accounts".
inline void writeStore(const std::string &path, const std::string &password,
                       const std::function<void(Io::NodeEntry &root)> &fill = {})
{
    Io::Vellum store(path, password);
    store.createRootEntry();
    if (fill) {
        fill(*store.rootEntry());
    }
    auto flags =
        Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing | Io::VellumSaveFlags::CreateIfMissing;
    if (!password.empty()) {
        flags |= Io::VellumSaveFlags::Encryption;
    }
    store.save(flags);
}

} // namespace Testing
