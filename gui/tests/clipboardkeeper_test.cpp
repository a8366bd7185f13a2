/*
 * Exercises the clipboard keeper on the application's real clipboard with a running event loop:
 * what a copy puts there, when it is cleared, and when it must be left alone because something
 * else has replaced it. Keeper and clipboard are shared by all tests, so the fixture empties the
 * clipboard before each one and clears the keeper's copy after it. Two parameterised suites go
 * through tables of copies, one waiting for the timed clearing, the other leaving the event loop
 * before it is due.
 */
#include "gui/clipboardkeeper.h"

#include "gui/tests/secretlifetime.h"
#include "testing/gui/applicationstate.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using QtGui::ClipboardContent;
using QtGui::ClipboardKeeper;

QClipboard &clipboard()
{
    return *QGuiApplication::clipboard();
}

// Empty when the clipboard has no data object as well as when its data lacks the hint format.
QByteArray hintOnClipboard()
{
    const QMimeData *const data = clipboard().mimeData(QClipboard::Clipboard);
    return data ? data->data(QString::fromLatin1(ClipboardKeeper::passwordManagerHintFormat)) : QByteArray();
}

// For a copy that has to stay: waits well past any clearing that could have been due after lifetime.
// Only a keeper that clears what it should not can fail the check after it, whatever the load.
void waitWellPast(std::chrono::milliseconds lifetime)
{
    // qWait() keeps processing events, so a timer that is due can fire during the wait; a plain
    // sleep would hide a wrong clearing. A lifetime of 60 ms gives a wait of 120 ms.
    QTest::qWait(static_cast<int>(2 * lifetime.count()));
}

// The application's one keeper, with a short secret lifetime; its copy, its time and the clipboard
// are given back when a test ends.
class ClipboardKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override { clipboard().clear(QClipboard::Clipboard); }
    void TearDown() override { keeper.clearOurCopy(); }

    const Testing::ApplicationStateKeeper applicationState;
    // Members are destroyed after TearDown() and in reverse order, so the copy is cleared while
    // this lifetime still applies, and this object goes before applicationState.
    const GuiTesting::ScopedSecretLifetime secretLifetime{60ms};
    ClipboardKeeper &keeper = ClipboardKeeper::instance();
};

TEST_F(ClipboardKeeperTest, IsOneObjectOwnedByTheApplication)
{
    EXPECT_EQ(&ClipboardKeeper::instance(), &keeper);
    EXPECT_EQ(keeper.parent(), QCoreApplication::instance());
    // A constant, which the fixture's 60 ms do not touch.
    EXPECT_EQ(ClipboardKeeper::defaultSecretLifetime, 5000ms);
}

TEST_F(ClipboardKeeperTest, MarksOnlySecretsForPasswordManagers)
{
    keeper.copy(QStringLiteral("user name"), ClipboardContent::Plain);
    EXPECT_EQ(clipboard().text(), QStringLiteral("user name"));
    EXPECT_TRUE(hintOnClipboard().isEmpty());
    EXPECT_FALSE(keeper.isClearingDue());

    // Copied over the plain text, so the hint and the pending clearing can only come from this
    // copy. The letter outside ASCII shows that the text arrives unchanged.
    keeper.copy(QStringLiteral("p4ssw\u00f6rd"), ClipboardContent::Secret);
    EXPECT_EQ(clipboard().text(), QStringLiteral("p4ssw\u00f6rd"));
    EXPECT_EQ(hintOnClipboard(), QByteArrayLiteral("secret"));
    EXPECT_TRUE(keeper.holdsOurCopy());
    EXPECT_TRUE(keeper.isClearingDue());
}

struct LifetimeCase
{
    const char *name;
    ClipboardContent content;
    // Zero means no time of its own: a plain copy then stays, while a secret takes the keeper's
    // secret lifetime.
    std::chrono::milliseconds lifetime;
    // Expected twice: as a clearing due right after the copy, and as a clipboard that is emptied
    // later.
    bool cleared;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LifetimeCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const LifetimeCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ClipboardKeeperLifetime : public ClipboardKeeperTest, public ::testing::WithParamInterface<LifetimeCase>
{};

TEST_P(ClipboardKeeperLifetime, ClearsWhenATimeApplies)
{
    const LifetimeCase &c = GetParam();
    keeper.copy(QStringLiteral("value"), c.content, c.lifetime);
    EXPECT_EQ(keeper.isClearingDue(), c.cleared);
    if (c.cleared) {
        EXPECT_TRUE(GuiTesting::clipboardClearedInTime());
    } else {
        // The larger of the two times, as a plain copy has zero here: max(0, 60) gives a wait of
        // 120 ms, whereas its own time alone would give no wait at all.
        waitWellPast(std::max(c.lifetime, keeper.secretLifetime()));
        EXPECT_EQ(clipboard().text(), QStringLiteral("value"));
    }
    EXPECT_FALSE(keeper.isClearingDue());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ClipboardKeeperLifetime,
    ::testing::Values(LifetimeCase{"PlainStays", ClipboardContent::Plain, 0ms, false},
                      LifetimeCase{"PlainForAWhile", ClipboardContent::Plain, 40ms, true},
                      LifetimeCase{"SecretAfterTheSecretLifetime", ClipboardContent::Secret, 0ms, true},
                      LifetimeCase{"SecretAfterItsOwnTime", ClipboardContent::Secret, 30ms, true}),
    [](const ::testing::TestParamInfo<LifetimeCase> &info) { return std::string(info.param.name); });

TEST_F(ClipboardKeeperTest, LeavesNewerTextAlone)
{
    keeper.copy(QStringLiteral("secret"), ClipboardContent::Secret);
    clipboard().setText(QStringLiteral("typed elsewhere"));
    EXPECT_FALSE(keeper.holdsOurCopy());
    waitWellPast(keeper.secretLifetime());
    EXPECT_EQ(clipboard().text(), QStringLiteral("typed elsewhere"));

    // The same text put there by someone else is not our copy either.
    keeper.copy(QStringLiteral("secret"), ClipboardContent::Secret);
    // With equal text, comparing contents cannot tell the two apart; the keeper has to know its
    // copy by something else.
    clipboard().setText(QStringLiteral("secret"));
    waitWellPast(keeper.secretLifetime());
    EXPECT_EQ(clipboard().text(), QStringLiteral("secret"));
}

TEST_F(ClipboardKeeperTest, ALaterCopyReplacesTheEarlierClearing)
{
    keeper.copy(QStringLiteral("first"), ClipboardContent::Secret);
    keeper.copy(QStringLiteral("second"), ClipboardContent::Plain);
    EXPECT_FALSE(keeper.isClearingDue());
    waitWellPast(keeper.secretLifetime());
    EXPECT_EQ(clipboard().text(), QStringLiteral("second"));

    // A timed copy is cleared its own time after the last copy, not after the first: the clearing
    // comes no sooner than 200 ms after the fourth (a coarse timer may fire 5 % early), however long
    // the machine took in between.
    keeper.copy(QStringLiteral("third"), ClipboardContent::Plain, 200ms);
    // Uses up 120 of the third copy's 200 ms. Were its clearing still pending, it would come about
    // 80 ms after the fourth copy, far below the 190 asked for.
    QTest::qWait(120);
    QElapsedTimer sinceFourth;
    // Started before the copy, so that the measured time is never shorter than the time the keeper
    // has waited.
    sinceFourth.start();
    keeper.copy(QStringLiteral("fourth"), ClipboardContent::Plain, 200ms);
    ASSERT_TRUE(GuiTesting::clipboardClearedInTime());
    EXPECT_GE(sinceFourth.elapsed(), 190);
}

TEST_F(ClipboardKeeperTest, ClearsOnlyItsOwnCopyOnRequest)
{
    keeper.copy(QStringLiteral("ours"), ClipboardContent::Plain);
    keeper.clearOurCopy();
    EXPECT_EQ(clipboard().text(), QString());

    keeper.copy(QStringLiteral("ours"), ClipboardContent::Plain);
    clipboard().setText(QStringLiteral("theirs"));
    keeper.clearOurCopy();
    EXPECT_EQ(clipboard().text(), QStringLiteral("theirs"));
}

struct ExitCase
{
    const char *name;
    ClipboardContent content;
    std::chrono::milliseconds lifetime;
    bool replacedBeforeExit;
    QString expected;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClipboardKeeperAtExit : public ClipboardKeeperTest, public ::testing::WithParamInterface<ExitCase>
{};

TEST_P(ClipboardKeeperAtExit, ClearsWhatIsStillDue)
{
    const ExitCase &c = GetParam();
    // Far longer than the test runs, so an empty clipboard afterwards comes from the exit and not
    // from the timer.
    keeper.setSecretLifetime(60s);
    keeper.copy(QStringLiteral("ours"), c.content, c.lifetime);
    if (c.replacedBeforeExit) {
        clipboard().setText(QStringLiteral("theirs"));
    }
    // Leaving the event loop through quit() is how the program ends.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    // The queued quit() takes effect once the loop runs. Called directly before exec() it would do
    // nothing, and exec() would not return.
    QCoreApplication::exec();
    EXPECT_EQ(clipboard().text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Copies, ClipboardKeeperAtExit,
                         ::testing::Values(ExitCase{"Secret", ClipboardContent::Secret, 0ms, false, QString()},
                                           ExitCase{"TimedPlain", ClipboardContent::Plain, 60000ms, false, QString()},
                                           ExitCase{"UntimedPlainStays", ClipboardContent::Plain, 0ms, false,
                                                    QStringLiteral("ours")},
                                           ExitCase{"SecretReplacedByOthers", ClipboardContent::Secret, 0ms, true,
                                                    QStringLiteral("theirs")}),
                         [](const ::testing::TestParamInfo<ExitCase> &info) { return std::string(info.param.name); });

} // namespace
