// The names of open and save flags.

#include "storefile/vellumflags.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using Io::VellumSaveFlags;

// Every operator gives the flag set; hasFlag asks for a bit.
static_assert(std::is_same_v<decltype(VellumSaveFlags::Encryption & VellumSaveFlags::Compression), VellumSaveFlags>);
static_assert(Io::hasFlag(VellumSaveFlags::Encryption | VellumSaveFlags::Compression, VellumSaveFlags::Compression));
// A flag that was not set must give false, so hasFlag can not just test for a set that is not
// empty.
static_assert(!Io::hasFlag(VellumSaveFlags::Encryption, VellumSaveFlags::Compression));
// The complement may have bits set beyond the named flags, so it is compared only after masking
// with a known set.
static_assert((~VellumSaveFlags::Encryption & (VellumSaveFlags::Encryption | VellumSaveFlags::PasswordHashing)) ==
              VellumSaveFlags::PasswordHashing);
static_assert(Io::hasFlag(Io::VellumOpenFlags::ReadOnly, Io::VellumOpenFlags::ReadOnly));

struct NameCase
{
    const char *name;
    VellumSaveFlags flags;
    // Expected text; a set without any named feature gives "none", not an empty string.
    const char *text;
};

class SaveFlagNames : public testing::TestWithParam<NameCase>
{};

// The order of the text is fixed: encryption, compression, password hashing. The cases combine the
// flags in another order to show that it does not matter. CreateIfMissing adds nothing, so alone
// it reads "none".
TEST_P(SaveFlagNames, ListTheFeaturesInOrder)
{
    EXPECT_EQ(Io::flagsToString(GetParam().flags), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SaveFlagNames,
    testing::Values(
        NameCase{"None", VellumSaveFlags::None, "none"},
        NameCase{"CreateIfMissingIsNeverNamed", VellumSaveFlags::CreateIfMissing, "none"},
        NameCase{"Hashing", VellumSaveFlags::PasswordHashing, "password hashing"},
        NameCase{"EncryptionAndHashing",
                 VellumSaveFlags::PasswordHashing | VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing,
                 "encryption, password hashing"},
        NameCase{"All", VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing | VellumSaveFlags::Encryption,
                 "encryption, compression, password hashing"}),
    Testing::caseName);

// The open flags have their own overload, with "none" again for the empty set.
TEST(OpenFlagNames, ReadOnlyOrNone)
{
    EXPECT_EQ(Io::flagsToString(Io::VellumOpenFlags::ReadOnly), "read-only");
    EXPECT_EQ(Io::flagsToString(Io::VellumOpenFlags::None), "none");
}

} // namespace
