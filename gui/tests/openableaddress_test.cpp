#include "gui/openableaddress.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *name;
    QString value;
    bool openable;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpenableAddress : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(OpenableAddress, OnlyWebAndFileAddresses)
{
    const AddressCase &c = GetParam();
    const std::optional<QUrl> address = QtGui::openableAddress(c.value);
    // Ends the test on a mismatch, so that an empty optional is never dereferenced below.
    ASSERT_EQ(address.has_value(), c.openable);
    if (c.openable) {
        EXPECT_EQ(*address, QUrl(c.value, QUrl::TolerantMode));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, OpenableAddress,
                         ::testing::Values(AddressCase{"Http", QStringLiteral("http://example.org/login"), true},
                                           AddressCase{"Https", QStringLiteral("https://example.org/a b"), true},
                                           AddressCase{"File", QStringLiteral("file:///home/user/notes.txt"), true},
                                           AddressCase{"BarePrefix", QStringLiteral("https:"), true},
                                           AddressCase{"UpperCaseScheme", QStringLiteral("HTTP://example.org"), false},
                                           AddressCase{"MixedCaseScheme", QStringLiteral("Https://example.org"), false},
                                           AddressCase{"OtherScheme", QStringLiteral("ftp://example.org"), false},
                                           AddressCase{"JavaScript", QStringLiteral("javascript:alert(1)"), false},
                                           AddressCase{"LeadingBlank", QStringLiteral(" https://example.org"), false},
                                           AddressCase{"NoScheme", QStringLiteral("example.org"), false},
                                           AddressCase{"Empty", QString(), false}),
                         [](const ::testing::TestParamInfo<AddressCase> &info) {
                             // GoogleTest takes only letters, digits and underscores here, and no
                             // name may occur twice.
                             return std::string(info.param.name);
                         });

} // namespace
