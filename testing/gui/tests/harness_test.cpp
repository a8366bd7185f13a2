/*
 * Checks the GUI test helpers against real Qt widgets: the process-wide state snapshot, the
 * timer-driven answering of modal widgets, the screenshots and the input sent through an X server.
 * The modal tests queue their answers first, because the call that opens the widget blocks until
 * it is answered. The last test needs the xcb platform, while the first expects the offscreen one,
 * so a single run cannot satisfy both.
 */
#include "testing/gui/applicationstate.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(GuiHarness, RunsOffscreenWithItsOwnConfigurationHome)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_TRUE(QFileInfo(config).isDir());
    // main() makes the configuration home inside a QTemporaryDir, which lies under the temporary
    // path by default.
    EXPECT_TRUE(config.startsWith(QDir::tempPath())) << config.toStdString();
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), config);
}

// What the harness compares after every test: each change is named, and all of it goes back.
TEST(GuiHarness, ApplicationStateNamesAndPutsBackWhatATestChanged)
{
    const Testing::ApplicationState before = Testing::ApplicationState::current();
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Parented to the application because the snapshot covers the translators the application
    // owns; restore() deletes this one, so nothing here may keep a pointer to it.
    QCoreApplication::installTranslator(new QTranslator(QCoreApplication::instance()));
    QCoreApplication::setApplicationName(QStringLiteral("changed"));
    QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
    qputenv("CASKET_HARNESS_CHECK", "1");
    const QStringList differences = before.differencesTo(Testing::ApplicationState::current());
    // The style sheet also wraps the style, which then goes by another name.
    for (const char *what :
         {"style (", "style sheet", "locale", "translators", "identity", "clipboard", "environment"}) {
        // The parenthesis in "style (" matters: plain "style" would also be found in "style
        // sheet".
        EXPECT_TRUE(differences.join(QLatin1Char(' ')).contains(QLatin1String(what))) << what;
    }
    // Seven phrases for seven expected aspects: together with the loop above, this shows that no
    // unrelated aspect is reported.
    EXPECT_EQ(differences.size(), 7) << differences.join(QStringLiteral("; ")).toStdString();

    // This must happen before the test ends, or the listener in main() would find the same
    // differences and fail the test.
    before.restore();
    EXPECT_EQ(before.differencesTo(Testing::ApplicationState::current()), QStringList());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(qEnvironmentVariableIsSet("CASKET_HARNESS_CHECK"));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(GuiHarness, AnswersMessageBoxesInOrder)
{
    Testing::ModalAnswerer answerer;
    QString seen;
    // The button texts are queued once without and once with the mnemonic mark, so both spellings
    // are covered.
    answerer.answer(QStringLiteral("No"), [&](QWidget &box) { seen = Testing::modalText(box); });
    answerer.answer(QStringLiteral("&Yes"));
    // question() blocks in its own event loop, where the answerer's timer keeps running and clicks
    // the button.
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("Title"), QStringLiteral("First?")), QMessageBox::No);
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("Title"), QStringLiteral("Second?")), QMessageBox::Yes);
    EXPECT_EQ(seen, QStringLiteral("First?"));
    EXPECT_EQ(answerer.seenTexts(), (QStringList{QStringLiteral("First?"), QStringLiteral("Second?")}));
    EXPECT_TRUE(answerer.allAnswered());
}

TEST(GuiHarness, FillsInADialogBeforePressingItsButton)
{
    Testing::ModalAnswerer answerer;
    // A failed ASSERT_NE leaves only this callback. OK is still pressed afterwards, so getText()
    // returns instead of hanging.
    answerer.answer(QStringLiteral("OK"), [](QWidget &dialog) {
        auto *const edit = dialog.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("typed"));
    });
    bool ok = false;
    EXPECT_EQ(QInputDialog::getText(nullptr, QStringLiteral("Title"), QStringLiteral("Name:"), QLineEdit::Normal,
                                    QString(), &ok),
              QStringLiteral("typed"));
    EXPECT_TRUE(ok);
}

// The answers run nested: Check opens a first box, No closes it and leaves the dialog open, Check
// opens a second box, and Yes accepts the dialog. The dialog can be answered twice because a box
// was answered in between, so it is no longer the widget answered last.
TEST(GuiHarness, AnswersABoxThatAnAnswerBringsUp)
{
    QDialog dialog;
    auto *const button = new QPushButton(QStringLiteral("Check"), &dialog);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
        if (QMessageBox::question(&dialog, QStringLiteral("Sure?"), QStringLiteral("Really?")) == QMessageBox::Yes) {
            dialog.accept();
        }
    });
    Testing::ModalAnswerer answerer;
    // Answers queued by a callback go after those already queued.
    answerer.answer(QStringLiteral("Check"), [&](QWidget &) {
        // Queued before Check is clicked, since respond() runs the callback first and the click
        // then blocks in the box's exec().
        answerer.answer(QStringLiteral("No"));
        answerer.answer(QStringLiteral("Check"));
        answerer.answer(QStringLiteral("Yes"));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(answerer.allAnswered());
    // One answer queued up front plus three from the callback.
    EXPECT_EQ(answerer.answeredCount(), 4);
}

TEST(GuiHarness, WritesScreenshotsIntoTheBuildTree)
{
    // The widget is never shown; grabbing renders it all the same, at the size set here.
    QLineEdit edit(QStringLiteral("screenshot"));
    edit.resize(200, 30);
    const QString path = Testing::saveScreenshot(edit, QStringLiteral("harness-lineedit"));
    EXPECT_TRUE(path.startsWith(Testing::screenshotDirectory()));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

using XvfbGuiHarness = Testing::XvfbTest;

// Under the offscreen platform the fixture's SetUp() fails this test, which is why main() filters
// out Xvfb* there by default.
TEST_F(XvfbGuiHarness, RealKeysAndClicksReachTheWindow)
{
    QLineEdit edit;
    edit.resize(300, 40);
    edit.move(100, 100);
    ASSERT_TRUE(Testing::showAndActivate(edit));
    ASSERT_TRUE(Testing::clickAt(edit));
    ASSERT_TRUE(Testing::typeText(QStringLiteral("Hello")));
    // Hello loses its o to BackSpace and gains a capital X. pressKeys() expects three presses
    // here, BackSpace, shift and x, and returns once no more arrive, so the text can be compared
    // straight away.
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("BackSpace"), QStringLiteral("shift+x")}));
    EXPECT_EQ(edit.text(), QStringLiteral("HellX"));
    const QString path = Testing::saveScreenScreenshot(QStringLiteral("harness-xvfb-root"));
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

} // namespace
