/*
 * Turns flag sets into display text by testing the named bits one after the other.
 */
#include "storefile/vellumflags.h"

namespace Io {

std::string flagsToString(VellumOpenFlags flags)
{
    return hasFlag(flags, VellumOpenFlags::ReadOnly) ? "read-only" : "none";
}

std::string flagsToString(VellumSaveFlags flags)
{
    static constexpr struct
    {
        VellumSaveFlags flag;
        const char *name;
    } features[] = {
        {VellumSaveFlags::Encryption, "encryption"},
        {VellumSaveFlags::Compression, "compression"},
        {VellumSaveFlags::PasswordHashing, "password hashing"},
    };
    std::string text;
    for (const auto &feature : features) {
        if (hasFlag(flags, feature.flag)) {
            // The first name gets no separator: Encryption with PasswordHashing gives "encryption,
            // password hashing".
            text += text.empty() ? "" : ", ";
            text += feature.name;
        }
    }
    // CreateIfMissing has no row in the table, so on its own it gives "none".
    return text.empty() ? "none" : text;
}

} // namespace Io
