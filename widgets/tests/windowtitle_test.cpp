/*
 * Checks the window title built from a document state and a path. The table pairs inputs with
 * whole titles: file name, directory and application name joined by " - ", a leading asterisk when
 * modified, and "Unsaved" in place of an absent path. A separate test covers a state outside the
 * table.
 */
#include "widgets/windowtitle.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/qtprinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct TitleCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and free of spaces
    // and punctuation.
    const char *name;
    Feldspar::DocumentState state;
    const char *path;
    const char *title;
};

class WindowTitleTest : public ::testing::TestWithParam<TitleCase>
{
protected:
    // The expected titles end in this name, so it has to be set before windowTitle runs.
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("Casket Keeper")); }

    const Testing::ApplicationStateKeeper applicationState;
};

TEST_P(WindowTitleTest, Formats)
{
    EXPECT_EQ(Feldspar::windowTitle(GetParam().state, QString::fromUtf8(GetParam().path)).toStdString(),
              GetParam().title);
}

using State = Feldspar::DocumentState;

INSTANTIATE_TEST_SUITE_P(
    States, WindowTitleTest,
    ::testing::Values(
        TitleCase{"NoneWithPath", State::None, "/home/me/a.cskpr", "Casket Keeper"},
        TitleCase{"NoneWithoutPath", State::None, "", "Casket Keeper"},
        TitleCase{"Saved", State::Saved, "/home/me/accounts.cskpr", "accounts.cskpr - /home/me - Casket Keeper"},
        TitleCase{"SavedUnsaved", State::Saved, "", "Unsaved - Casket Keeper"},
        TitleCase{"Modified", State::Modified, "C:/data/accounts.cskpr", "*accounts.cskpr - C:/data - Casket Keeper"},
        TitleCase{"ModifiedUnsaved", State::Modified, "", "*Unsaved - Casket Keeper"},
        TitleCase{"BareFileName", State::Saved, "accounts.cskpr", "accounts.cskpr - . - Casket Keeper"},
        TitleCase{"RelativePath", State::Modified, "stores/a.cskpr", "*a.cskpr - stores - Casket Keeper"},
        // Placeholders inside the path are not filled in again.
        TitleCase{"PercentInPath", State::Saved, "/tmp/%1 %2/x%3.cskpr", "x%3.cskpr - /tmp/%1 %2 - Casket Keeper"},
        TitleCase{"RootFile", State::Saved, "/a.cskpr", "a.cskpr - / - Casket Keeper"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowTitle, UnknownStateGivesANullText)
{
    // isNull() is stricter than isEmpty(): an empty but not null text would fail here.
    EXPECT_TRUE(Feldspar::windowTitle(static_cast<Feldspar::DocumentState>(3), QStringLiteral("/a")).isNull());
}

} // namespace
