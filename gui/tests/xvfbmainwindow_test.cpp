// Real-window checks of the main window: the real executable under Xvfb, and shortcut routing with
// real keys and real focus.

#include "gui/tests/dialoganswers.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Runs xdotool and returns its standard output, trimmed; empty when it failed or timed out.
QString xdotoolOutput(const QStringList &args, int timeoutMs = 20000)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    // This wait blocks without running the event loop, which suits windows of another process. A
    // window of this process could not respond meanwhile.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it is
        // still running.
        process.waitForFinished();
        return QString();
    }
    // A non-zero exit code gives the same empty string as a search without a result, so callers
    // need to test for emptiness alone.
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
}

// The built casketkeeper with a configuration home of its own.
class RealExecutable
{
public:
    // beforeStart receives the configuration home before the process starts.
    explicit RealExecutable(const QStringList &args, const std::function<void(const QString &)> &beforeStart = nullptr)
    {
        // The hook must run before the start, so that files it writes are in place when the
        // program looks for its settings. The members are already constructed in the constructor's
        // body, so configHome() can be used. It names a path inside the temporary directory that
        // the hook has to create itself.
        if (beforeStart) {
            beforeStart(configHome());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is kept, since the program needs the display named there.
        // Just the configuration home is replaced, which keeps the user's own settings out of the
        // test.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        process.setProcessEnvironment(environment);
        // Error messages of the program appear in the test's own output, while its standard output
        // stays with the QProcess.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // start() returns before the program is known to run, so the tests check waitForStarted()
        // themselves.
        process.start(QStringLiteral(CASKET_EXECUTABLE), args);
    }
    ~RealExecutable()
    {
        // A test that ends early on a failed assertion leaves the program running. It is ended
        // here, before the members go and the temporary directory is removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString configHome() const { return home.filePath(QStringLiteral("config")); }
    QString settingsFile() const { return configHome() + QStringLiteral("/casketkeeper.ini"); }
    // The id of the visible window whose title matches the regular expression, waiting for it.
    QString waitForWindow(const QString &titlePattern) const
    {
        // --sync makes xdotool wait until a window matches, bounded by the 20 seconds after which
        // xdotoolOutput() gives up with an empty string. The process id keeps out windows of other
        // programs. xdotool prints one id per line, and the first line is taken.
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--pid"), QString::number(process.processId()), QStringLiteral("--name"),
                              titlePattern})
            .section(QLatin1Char('\n'), 0, 0);
    }
    // The title of the window with the given id.
    static QString title(const QString &windowId) { return xdotoolOutput({QStringLiteral("getwindowname"), windowId}); }

    QTemporaryDir home;
    QProcess process;
};

TEST(XvfbStartup, RealExecutableOpensItsWindowAndWritesItsSettingsWhenQuitThroughTheMenu)
{
    ASSERT_TRUE(Testing::hasRealDisplay());
    RealExecutable casket({});
    ASSERT_TRUE(casket.process.waitForStarted());
    const QString windowId = casket.waitForWindow(QStringLiteral("^Casket Keeper$"));
    ASSERT_FALSE(windowId.isEmpty()) << "no window titled \"Casket Keeper\"";
    Testing::processEventsFor(500);
    Testing::saveScreenScreenshot(QStringLiteral("gui-startup-window"));

    // Real keys go to the window that has the input focus, so it is set before the menu is opened.
    ASSERT_TRUE(Testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("alt+l")}));
    Testing::processEventsFor(300);
    Testing::saveScreenScreenshot(QStringLiteral("gui-startup-file-menu"));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("q")}));
    // waitForFinished() returns false for a process that has already ended, so a quick exit is
    // recognised by its state first.
    ASSERT_TRUE(casket.process.state() == QProcess::NotRunning || casket.process.waitForFinished(15000))
        << "the window did not quit";
    // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(casket.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(casket.process.exitCode(), 0);

    QSettings written(casket.settingsFile(), QSettings::IniFormat);
    // Groups and keys are compared as complete lists, so a setting added to or dropped from the
    // program must be changed here too.
    EXPECT_EQ(written.childGroups(), (QStringList{QStringLiteral("mainwindow"), QStringLiteral("qt")}));
    written.beginGroup(QStringLiteral("mainwindow"));
    EXPECT_EQ(written.childKeys(), (QStringList{QStringLiteral("accountfilter"), QStringLiteral("alwayscreatebackup"),
                                                QStringLiteral("geometry"), QStringLiteral("pwvisibility"),
                                                QStringLiteral("recententries"), QStringLiteral("state")}));
    EXPECT_EQ(written.value(QStringLiteral("pwvisibility")).toString(), QStringLiteral("editing"));
    EXPECT_EQ(written.value(QStringLiteral("alwayscreatebackup")).toBool(), false);
    EXPECT_FALSE(written.value(QStringLiteral("geometry")).toByteArray().isEmpty());
}

// Only the older location holds settings: the real start-up moves the file onto the current name and
// the window starts with its values (the settings object exists before the move and must re-read it).
TEST(XvfbStartup, SettingsOfTheOlderLocationAreMovedAndTakeEffect)
{
    ASSERT_TRUE(Testing::hasRealDisplay());
    QString oldFile;
    // The hook runs inside the constructor, so oldFile is set by the time the object exists. The
    // file is closed when the hook returns, which is before the program starts.
    RealExecutable casket({}, [&oldFile](const QString &configHome) {
        oldFile = configHome + QStringLiteral("/Velquinn/Casket Keeper (Qt 6).ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(oldFile).absolutePath()));
        QFile file(oldFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The backup and visibility values differ from the false and "editing" that the test above
        // finds after a start without settings. Finding true and "hidden" at the end therefore
        // shows that this file was read.
        file.write("[mainwindow]\naccountfilter=moved\nalwayscreatebackup=true\npwvisibility=hidden\n");
    });
    ASSERT_TRUE(casket.process.waitForStarted());
    const QString windowId = casket.waitForWindow(QStringLiteral("^Casket Keeper$"));
    ASSERT_FALSE(windowId.isEmpty()) << "no window titled \"Casket Keeper\"";
    // Checked while the window is still open, which ties the move to the start-up and not to the
    // writing of the settings on quitting.
    EXPECT_FALSE(QFile::exists(oldFile)) << "moved away";
    ASSERT_TRUE(Testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId}));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+q")}));
    ASSERT_TRUE(casket.process.state() == QProcess::NotRunning || casket.process.waitForFinished(15000));
    EXPECT_EQ(casket.process.exitCode(), 0);

    // What the window read it writes back on quitting.
    QSettings written(casket.settingsFile(), QSettings::IniFormat);
    written.beginGroup(QStringLiteral("mainwindow"));
    EXPECT_EQ(written.value(QStringLiteral("accountfilter")).toString(), QStringLiteral("moved"));
    EXPECT_EQ(written.value(QStringLiteral("alwayscreatebackup")).toBool(), true);
    EXPECT_EQ(written.value(QStringLiteral("pwvisibility")).toString(), QStringLiteral("hidden"));
    EXPECT_FALSE(QFile::exists(oldFile));
}

// Polls the title of a window until it equals expected; returns the last title seen.
QString waitForTitle(const QString &windowId, const QString &expected, int timeoutMs = 15000)
{
    QString title;
    // The limit counts the pauses alone: 15000 ms means up to 151 looks, 100 ms apart, and the
    // xdotool runs come on top. The first look is made at once, so a title that already fits costs
    // no pause.
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        title = RealExecutable::title(windowId);
        if (title == expected) {
            break;
        }
        Testing::processEventsFor(100);
    }
    // On a timeout the caller's comparison fails and prints the title that was there instead.
    return title;
}

// An encrypted store named on the command line: the password typed with real keys, a wrong one
// first; the Retry/Cancel box answers to a real Return (Retry) and Escape (Cancel).
class XvfbCommandLineStore : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Testing::hasRealDisplay());
        ASSERT_TRUE(directory.isValid());
        path = directory.filePath(QStringLiteral("sample.cskpr"));
        Testing::writeSampleStore(path.toStdString(), "pass phrase");
        // The store has to exist before the program starts, which is why the program is created
        // here and not as a plain member.
        casket = std::make_unique<RealExecutable>(QStringList{QStringLiteral("qt-widgets-gui"), path});
        ASSERT_TRUE(casket->process.waitForStarted());
        // The id is kept because the title changes once a store is open. The anchors in the
        // pattern keep out the dialogs, whose titles contain this one.
        mainWindow = casket->waitForWindow(QStringLiteral("^Casket Keeper$"));
        ASSERT_FALSE(mainWindow.isEmpty());
    }
    // Types a password into the password dialog (which grabs the keyboard) and confirms with Return.
    void typePassword(const QString &password)
    {
        // The title is matched as a regular expression, so its parentheses are escaped.
        ASSERT_FALSE(casket->waitForWindow(QStringLiteral("^Opening file - Casket Keeper \\(Qt 6\\)$")).isEmpty())
            << "no password dialog";
        Testing::processEventsFor(300);
        ASSERT_TRUE(Testing::typeText(password));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Return")}));
    }
    // Waits for the box of the failed load and answers it with key.
    void answerFailure(const QString &key)
    {
        // The anchors tell this box from the main window, whose title lacks the "(Qt 6)", and from
        // the password dialog, whose title has text in front.
        const QString box = casket->waitForWindow(QStringLiteral("^Casket Keeper \\(Qt 6\\)$"));
        ASSERT_FALSE(box.isEmpty()) << "no message box";
        Testing::processEventsFor(300);
        Testing::saveScreenScreenshot(QStringLiteral("gui-open-wrong-password"));
        // The box has the input focus already (Qt gives it to a new modal window).
        ASSERT_TRUE(Testing::pressKeys({key}));
    }
    void quit()
    {
        // The keys before this went to dialogs, so the main window is given the focus before the
        // shortcut is sent.
        ASSERT_TRUE(Testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow}));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+q")}));
        EXPECT_TRUE(casket->process.state() == QProcess::NotRunning || casket->process.waitForFinished(15000));
        EXPECT_EQ(casket->process.exitCode(), 0);
    }

    QTemporaryDir directory;
    QString path;
    // Declared after the directory and so destroyed before it: the program has ended by the time
    // its store is removed.
    std::unique_ptr<RealExecutable> casket;
    QString mainWindow;
};

TEST_F(XvfbCommandLineStore, WrongPasswordThenReturnRetriesAndTheRightOneOpens)
{
    typePassword(QStringLiteral("wrong"));
    answerFailure(QStringLiteral("Return"));
    // Waits for a password dialog once more. That it appears shows that Return chose Retry.
    typePassword(QStringLiteral("pass phrase"));
    // For a store in /tmp/x the title is "sample.cskpr - /tmp/x - Casket Keeper (Qt 6)".
    const QString expected = QStringLiteral("sample.cskpr - %1 - Casket Keeper (Qt 6)").arg(directory.path());
    EXPECT_EQ(waitForTitle(mainWindow, expected), expected);
    Testing::processEventsFor(500);
    Testing::saveScreenScreenshot(QStringLiteral("gui-open-from-command-line"));
    quit();
}

TEST_F(XvfbCommandLineStore, WrongPasswordThenEscapeCancels)
{
    typePassword(QStringLiteral("wrong"));
    answerFailure(QStringLiteral("Escape"));
    // After Cancel the title is expected to stay as it is, so there is no change to wait for and a
    // fixed time has to do.
    Testing::processEventsFor(500);
    // The plain title, with no file name in it, shows that no store was opened.
    EXPECT_EQ(RealExecutable::title(mainWindow), QStringLiteral("Casket Keeper"));
    quit();
}

// Unlike the tests above, these run the main window inside the test process, so its widgets,
// actions and clipboard can be read directly while the keys still come from outside through
// xdotool.
class XvfbMainWindow : public Testing::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Testing::hasRealDisplay());
        MainWindowTest::SetUp();
    }
};

TEST_F(XvfbMainWindow, CopyAndPasteInTheFilterActOnItsText)
{
    makeWindow();
    ASSERT_TRUE(window->createFile()) << "the table's actions are enabled only with a store open";
    window->resize(800, 500);
    ASSERT_TRUE(Testing::showAndActivate(*window));
    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    // A real click moves the focus into the filter, as the keys that follow are sent to whatever
    // has the focus.
    ASSERT_TRUE(Testing::clickAt(*filter));
    ASSERT_TRUE(filter->hasFocus());
    // The spies watch the table's own copy and paste actions. They must stay at 0, or the keys
    // went to the table and not to the filter.
    QSignalSpy copied(action("actionCopyFields"), &QAction::triggered);
    QSignalSpy pasted(action("actionPasteFields"), &QAction::triggered);

    ASSERT_TRUE(Testing::typeText(QStringLiteral("bank")));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bank"));
    // End drops the selection left by Ctrl+A. Without it the paste would replace "bank" by itself
    // and the text would look unchanged, whereas now it becomes "bankbank".
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("End"), QStringLiteral("ctrl+v")}));
    EXPECT_EQ(filter->text(), QStringLiteral("bankbank"));
    EXPECT_EQ(copied.count(), 0);
    EXPECT_EQ(pasted.count(), 0);
}

TEST_F(XvfbMainWindow, TheWindowsShortcutsWinOverTheFiltersEditingKeys)
{
    const QString path = file(QStringLiteral("sample.cskpr"));
    Testing::writeSampleStore(path.toStdString(), std::string());
    makeWindow();
    window->resize(800, 500);
    ASSERT_TRUE(Testing::showAndActivate(*window));
    ASSERT_TRUE(window->openFile(path));
    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    ASSERT_TRUE(Testing::clickAt(*filter));
    ASSERT_TRUE(filter->hasFocus());
    ASSERT_TRUE(Testing::typeText(QStringLiteral("bank")));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Home")}));

    // Ctrl+U would delete the filter's line, Ctrl+E move to its end.
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+u")}));
    EXPECT_TRUE(action("actionShowUndoStack")->isChecked());
    EXPECT_EQ(filter->text(), QStringLiteral("bank"));
    // The shortcut has just shown the undo stack, so the window is activated and the filter
    // clicked again before the next key.
    ASSERT_TRUE(Testing::showAndActivate(*window));
    // Clicks 4 pixels from the left edge, near the start of the text. With the cursor already at
    // the end, a Ctrl+E handled by the filter would not be noticed.
    ASSERT_TRUE(Testing::clickAt(*filter, QPoint(4, filter->height() / 2)));
    ASSERT_TRUE(filter->hasFocus());
    // The position is read and not assumed, since it depends on where the click lands in the text.
    const int cursor = filter->cursorPosition();
    // The answer has to be arranged before the key is pressed, because the export opens a modal
    // file dialog that would otherwise wait for a user.
    Testing::ModalAnswerer answerer;
    Testing::answerFileDialogCancel(answerer);
    QSignalSpy exported(action("actionExport"), &QAction::triggered);
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+e")}));
    EXPECT_EQ(exported.count(), 1);
    EXPECT_TRUE(answerer.allAnswered()) << "the export asked where to write";
    // Together with the unchanged text this shows that the filter did not act on the key in
    // addition to the action.
    EXPECT_EQ(filter->cursorPosition(), cursor);
    EXPECT_EQ(filter->text(), QStringLiteral("bank"));
}

TEST_F(XvfbMainWindow, WindowWithAStoreLooksLikeTheForm)
{
    const QString path = file(QStringLiteral("sample.cskpr"));
    Testing::writeSampleStore(path.toStdString(), std::string());
    makeWindow();
    window->resize(900, 560);
    ASSERT_TRUE(Testing::showAndActivate(*window));
    ASSERT_TRUE(window->openFile(path));
    // Lets the window lay out and paint the opened store before the picture is taken.
    Testing::processEventsFor(300);
    Testing::saveScreenScreenshot(QStringLiteral("gui-mainwindow-sample-store"));
    // The directory is cleaned with QDir::cleanPath() so that its spelling, such as a doubled
    // separator, does not decide the comparison.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("sample.cskpr - %1 - Casket Keeper (Qt 6)").arg(QDir::cleanPath(directory.path())));
}

} // namespace
