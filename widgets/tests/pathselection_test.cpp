/*
 * Tests the path selection widget, a line edit with a button that opens a file dialog, against
 * real files in a temporary directory. Each test gets a directory, a window and a widget of its
 * own from the fixture. The file dialog and the context menu both run an event loop that blocks
 * the test, so the helpers queue their answer first and then trigger the dialog or menu. What the
 * dialog or menu showed is copied out and compared after it has closed.
 */
#include "widgets/pathselection.h"

#include "widgets/clearlineedit.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/modalanswerer.h"

#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Feldspar::PathSelection;

class PathSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() makes googletest skip the test body, so no test runs with
        // half of its files.
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
        ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("sub/inner")));
        for (const char *name : {"sub/a.txt", "sub/b.txt"}) {
            QFile file(m_root + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QFile::WriteOnly));
            file.write("x");
        }
        // The window's title becomes part of the file dialog's title, as in "Owner - Select path".
        m_window.setWindowTitle(QStringLiteral("Owner"));
        // The window owns the widget and deletes it, so the fixture keeps a plain pointer.
        m_selection = new PathSelection(&m_window);
    }

    QString path(const char *relative) const { return m_root + QLatin1Char('/') + QLatin1String(relative); }

    // Clicks "Select ..." and answers the file dialog with buttonText after inspect.
    QFileDialog *runDialog(const QString &buttonText, std::function<void(QFileDialog &)> inspect = {})
    {
        Testing::ModalAnswerer answerer;
        QFileDialog *seen = nullptr;
        // The captured locals stay valid because click() below does not return until the dialog
        // has closed.
        answerer.answer(buttonText, [&](QWidget &modal) {
            seen = qobject_cast<QFileDialog *>(&modal);
            ASSERT_NE(seen, nullptr);
            if (inspect) {
                inspect(*seen);
            }
        });
        m_selection->button()->click();
        EXPECT_TRUE(answerer.allAnswered());
        // The pointer serves to tell which dialog was shown. It should be compared and not
        // dereferenced, as nothing here keeps that dialog alive.
        return seen;
    }

    // The file dialogs keep their history in the configuration home.
    const Testing::ApplicationStateKeeper m_applicationState;
    // Members are destroyed in reverse order: the window and its widget go first, then the
    // directory, and the saved application state comes back last.
    QTemporaryDir m_dir;
    QString m_root;
    QWidget m_window;
    PathSelection *m_selection = nullptr;
};

TEST_F(PathSelectionTest, LayoutAndSharedCompleter)
{
    EXPECT_EQ(m_selection->button()->text(), QStringLiteral("Select ..."));
    PathSelection other;
    ASSERT_NE(m_selection->lineEdit()->completer(), nullptr);
    // Two independent widgets must hold the very same completer object, not just equal ones.
    EXPECT_EQ(m_selection->lineEdit()->completer(), other.lineEdit()->completer());
    EXPECT_EQ(m_selection->lineEdit()->completer()->completionMode(), QCompleter::UnfilteredPopupCompletion);
}

TEST_F(PathSelectionTest, DialogTitleAndStartDirectory)
{
    struct Case
    {
        const char *name;
        QString text;
        QString start;
    };
    // An existing path starts the dialog in its parent, for a directory as well as for a file:
    // sub/inner opens in sub. A path that does not exist gives no start directory, even if part of
    // it might.
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"missing", path("nothing/here"), QString()},
        {"directory", path("sub/inner"), path("sub")},
        {"file", path("sub/a.txt"), path("sub")},
    };
    for (const Case &c : cases) {
        m_selection->lineEdit()->setText(c.text);
        QString title;
        QString directory;
        // Starts with a value other than the expected one, so a handler that did not run cannot
        // pass by accident.
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        runDialog(QStringLiteral("Cancel"), [&](QFileDialog &dialog) {
            title = dialog.windowTitle();
            directory = dialog.directory().absolutePath();
            mode = dialog.fileMode();
        });
        EXPECT_EQ(title, QStringLiteral("Owner - Select path")) << c.name;
        EXPECT_EQ(mode, QFileDialog::Directory) << c.name;
        // An empty start directory leaves the dialog where Qt starts it: the working directory.
        const QString expected = c.start.isEmpty() ? QDir::currentPath() : c.start;
        EXPECT_EQ(directory, expected) << c.name;
        EXPECT_EQ(m_selection->lineEdit()->text(), c.text) << c.name << ": cancelling keeps the text";
    }
}

TEST_F(PathSelectionTest, ChosenFilesReplaceTheTextJoinedBySemicolons)
{
    m_selection->setCustomFileMode(QFileDialog::ExistingFiles);
    // This text also fixes the start directory, sub, against which the bare names typed below are
    // resolved.
    m_selection->lineEdit()->setText(path("sub/a.txt"));
    runDialog(QStringLiteral("Open"), [&](QFileDialog &dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        // The name belongs to the line edit in Qt's own file dialog, which reads several quoted
        // names as several files. A native dialog would have no such child.
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"a.txt\" \"b.txt\""));
    });
    EXPECT_EQ(m_selection->lineEdit()->text(), path("sub/a.txt") + QLatin1Char(';') + path("sub/b.txt"));
    // The change is an edit of the line edit, so the user can undo it.
    m_selection->lineEdit()->undo();
    EXPECT_EQ(m_selection->lineEdit()->text(), path("sub/a.txt"));
}

TEST_F(PathSelectionTest, CustomDialogIsUsedInstead)
{
    // The dialog lives on the stack, so the widget must use it without taking ownership.
    QFileDialog custom;
    custom.setWindowTitle(QStringLiteral("Mine"));
    m_selection->setCustomDialog(&custom);
    m_selection->lineEdit()->setText(path("sub/inner"));
    QFileDialog *seen = runDialog(QStringLiteral("Cancel"));
    EXPECT_EQ(seen, &custom);
    // A custom dialog still gets its start directory from the text.
    EXPECT_EQ(custom.directory().absolutePath(), path("sub"));
}

// Opens the line edit's context menu and returns the texts of its entries.
QStringList contextMenuTexts(PathSelection &selection)
{
    QStringList texts;
    // Opening the menu blocks inside sendEvent(), so the reader is queued beforehand and runs in
    // the menu's own event loop.
    QTimer::singleShot(0, [&texts] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return;
        }
        for (const QAction *action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        // Closing the menu ends that loop and lets sendEvent() return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), selection.lineEdit()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(selection.lineEdit(), &event);
    EXPECT_TRUE(event.isAccepted());
    return texts;
}

TEST_F(PathSelectionTest, ContextMenuOffersTheDialogAndOpeningAnExistingPath)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList tail;
    };
    // An existing file offers Open and an existing directory Explore; otherwise just the dialog's
    // entry is added behind the separator.
    const Case cases[] = {
        {"file", path("sub/a.txt"), {"---", "Select ...", "Open"}},
        {"directory", path("sub"), {"---", "Select ...", "Explore"}},
        {"missing", path("nothing"), {"---", "Select ..."}},
        {"empty", QString(), {"---", "Select ..."}},
    };
    m_window.show();
    for (const Case &c : cases) {
        m_selection->lineEdit()->setText(c.text);
        const QStringList texts = contextMenuTexts(*m_selection);
        // At least one entry has to precede the tail. This also keeps the start position below
        // from going negative: 12 texts and a tail of 3 compare from index 9.
        ASSERT_GT(texts.size(), c.tail.size()) << c.name;
        EXPECT_EQ(texts.mid(texts.size() - c.tail.size()), c.tail) << c.name;
        // The standard entries come first.
        QLineEdit plain;
        // createStandardContextMenu() passes ownership to the caller. Taking the expected text
        // from a plain line edit keeps the check independent of Qt's wording.
        const std::unique_ptr<QMenu> standard(plain.createStandardContextMenu());
        EXPECT_EQ(texts.constFirst(), standard->actions().constFirst()->text()) << c.name;
    }
}

} // namespace
