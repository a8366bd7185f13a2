// Inputs that once broke the loader (found by fuzzing or by hand), each loaded again and checked for
// the exception it must give now. A fixed input from build-fuzz/fuzz/artifacts/ becomes a case here.

#include "storefile/tests/storefixtures.h"

#include "storefile/parsingexception.h"
#include "storefile/vellum.h"
#include "testing/casename.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RegressionCase
{
    const char *name;
    const char *file; // hex, '|' between the parts
    const char *message;
};

class FuzzRegression : public testing::TestWithParam<RegressionCase>
{};

TEST_P(FuzzRegression, LoadsToItsParsingException)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, StoreFixtures::hexBytes(GetParam().file));
    Io::Vellum store(path, "");
    try {
        store.load();
        ADD_FAILURE() << "loaded";
    } catch (const Io::ParsingException &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_FALSE(store.hasRootEntry());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression,
                         testing::Values(
                             // A version-0 store whose root label claims 2^56 - 1 bytes: a reader that trusts the
                             // length allocates that much before it finds the end.
                             RegressionCase{"HugeLabelLength",
                                            "71 6F 72 76 | 00 00 00 00 | 00 | 01 FF FF FF FF FF FF FF | 61 62",
                                            "The file seems to be truncated."}),
                         Testing::caseName);

} // namespace
