// The HTML summary of a store.

#include "storefile/tests/storefixtures.h"

#include "storefile/vellum.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Io::VellumSaveFlags;

// Checks the HTML from Io::Vellum::summary, mostly as one whole string, so that a changed tag or
// row order shows up. The flags passed in describe the next save: rows give the present state, and
// an "after saving" row follows where that save would change it. The fixture covers a store read
// back from disk, the other tests stores that were never loaded.
constexpr auto all = VellumSaveFlags::Encryption | VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing;
constexpr auto frontEndWithoutPassword = VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing;

// Also closes the table, so it has to come last in an expected string.
std::string counts(int categories, int accounts, int fields)
{
    return "<tr><td>Number of categories:</td><td>" + std::to_string(categories) +
           "</td></tr><tr><td>Number of accounts:</td><td>" + std::to_string(accounts) +
           "</td></tr><tr><td>Number of fields:</td><td>" + std::to_string(fields) + "</td></tr></table>";
}

class VellumSummary : public testing::Test
{
protected:
    // A loaded version-6 store with all three features: root, Mail (2 fields), Work, VPN (1 field), Empty.
    void SetUp() override
    {
        m_path = m_directory.file("store.cskpr");
        Io::Vellum writer(m_path, "pw");
        writer.createRootEntry();
        StoreFixtures::fillSampleTree(*writer.rootEntry());
        writer.save(all | VellumSaveFlags::CreateIfMissing);
        m_store.setPath(m_path);
        m_store.setPassword("pw");
        m_store.load();
    }

    // Members are destroyed in reverse order, so the store goes before the directory its file lies
    // in.
    Testing::TemporaryDirectory m_directory;
    std::string m_path;
    Io::Vellum m_store;
};

TEST_F(VellumSummary, LoadedStoreSavedTheSameWayHasNoAfterSavingRows)
{
    // The root counts as a category, next to Work and Empty; Mail and VPN are the accounts, with 2
    // + 1 = 3 fields.
    EXPECT_EQ(m_store.summary(all),
              "<table><tr><td>Path:</td><td>" + m_path +
                  "</td></tr><tr><td>Version:</td><td>6</td></tr>"
                  "<tr><td>Features:</td><td>encryption, compression, password hashing</td></tr>" +
                  counts(3, 2, 3));
}

TEST_F(VellumSummary, ChangedFeaturesGetAnAfterSavingRow)
{
    // Only Encryption is missing from these flags. The version would stay 6, so its row gets no
    // second one.
    EXPECT_EQ(m_store.summary(frontEndWithoutPassword),
              "<table><tr><td>Path:</td><td>" + m_path +
                  "</td></tr><tr><td>Version:</td><td>6</td></tr>"
                  "<tr><td>Features:</td><td>encryption, compression, password hashing</td></tr>"
                  "<tr><td></td><td>(on disk, after saving: compression, password hashing)</td></tr>" +
                  counts(3, 2, 3));
}

TEST(VellumSummaryOfNewStore, ShowsVersionZeroAndWhatTheSaveWillWrite)
{
    Io::Vellum store;
    store.createRootEntry();
    // Without a path the Path row is left out altogether.
    EXPECT_EQ(store.summary(all), "<table><tr><td>Version:</td><td>0</td></tr>"
                                  "<tr><td></td><td>(on disk, after saving: 6)</td></tr>"
                                  "<tr><td>Features:</td><td>none</td></tr>"
                                  "<tr><td></td><td>(on disk, after saving: encryption, compression, password "
                                  "hashing)</td></tr>" +
                                      counts(1, 0, 0));
}

TEST(VellumSummaryOfNewStore, WithoutRootCountsNothing)
{
    const Io::Vellum store;
    // Saving without features would write version 3, and the features stay "none", so only the
    // version gets a second row. A missing root gives zeros.
    EXPECT_EQ(store.summary(VellumSaveFlags::None), "<table><tr><td>Version:</td><td>0</td></tr>"
                                                    "<tr><td></td><td>(on disk, after saving: 3)</td></tr>"
                                                    "<tr><td>Features:</td><td>none</td></tr>" +
                                                        counts(0, 0, 0));
}

TEST(VellumSummaryOfNewStore, ThePathIsEscaped)
{
    // Nothing is loaded or saved, so the path need not exist. An ampersand escaped after the other
    // characters would turn &lt; into &amp;lt; and fail the search.
    Io::Vellum store("/tmp/<b>\"Tom & Jerry\"</b>.cskpr", "");
    const auto summary = store.summary(VellumSaveFlags::None);
    EXPECT_NE(summary.find("<td>/tmp/&lt;b&gt;&quot;Tom &amp; Jerry&quot;&lt;/b&gt;.cskpr</td>"), std::string::npos)
        << summary;
}

} // namespace
