/*
 * Joins a line edit and a button into one path input whose value is simply the line edit's text.
 * The button and an entry in the context menu both lead to showFileDialog(), which writes the
 * accepted choice back into the line edit. The context menu is caught by an event filter on the
 * line edit, which adds to the standard menu according to what the text names at that moment.
 */
#include "widgets/pathselection.h"

#include "widgets/clearlineedit.h"
#include "widgets/desktop.h"

#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace Feldspar {

namespace {

// One completer for every selector of the process, kept until it ends.
QCompleter *sharedCompleter()
{
    // Built on first use, when the application object already exists. Completer and model have no
    // parent, so destroying one selector does not take them away from the others.
    static QCompleter *const completer = [] {
        auto *model = new QFileSystemModel;
        model->setRootPath(QString());
        auto *created = new QCompleter;
        created->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        created->setModel(model);
        return created;
    }();
    return completer;
}

} // namespace

PathSelection::PathSelection(QWidget *parent)
    : QWidget(parent)
    , m_lineEdit(new ClearLineEdit(this))
    , m_button(new QPushButton(this))
{
    QCompleter *completer = sharedCompleter();
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_lineEdit->installEventFilter(this);
    m_lineEdit->setCompleter(completer);

    m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_button->setText(tr("Select ..."));

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, &PathSelection::showFileDialog);
}

void PathSelection::showFileDialog()
{
    QString directory;
    // An existing file opens the dialog in its folder, so /srv/data/x.txt starts in /srv/data; a
    // text that names nothing leaves the directory empty.
    const QFileInfo current(m_lineEdit->text());
    if (!m_lineEdit->text().isEmpty() && (current.isFile() || current.isDir())) {
        directory = current.absolutePath();
    }

    QStringList selected;
    // The caller's dialog gets only the start directory: its file mode and title stay as the
    // caller set them, and it is not deleted here.
    if (m_customDialog) {
        m_customDialog->setDirectory(directory);
        if (m_customDialog->exec() != QDialog::Accepted) {
            return;
        }
        selected = m_customDialog->selectedFiles();
    } else {
        QFileDialog dialog(this);
        dialog.setDirectory(directory);
        dialog.setFileMode(m_customMode);
        dialog.setWindowTitle(window()->windowTitle() + QStringLiteral(" - ") + tr("Select path"));
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        selected = dialog.selectedFiles();
    }
    // An edit, not a replacement of the text: it can be undone and emits textEdited.
    m_lineEdit->selectAll();
    m_lineEdit->insert(selected.join(QLatin1Char(';')));
}

bool PathSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit || event->type() != QEvent::ContextMenu) {
        return QWidget::eventFilter(watched, event);
    }
    // The line edit hands over ownership of this menu. exec() blocks until the menu is closed, so
    // it lives long enough.
    const std::unique_ptr<QMenu> menu(m_lineEdit->createStandardContextMenu());
    menu->addSeparator();
    QAction *select = menu->addAction(QIcon::fromTheme(QStringLiteral("document-open")), tr("Select ..."));
    connect(select, &QAction::triggered, this, &PathSelection::showFileDialog);

    const QString path = m_lineEdit->text();
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile()) {
        QAction *open = menu->addAction(QIcon::fromTheme(QStringLiteral("system-run")), tr("Open"));
        // The path is captured by value, so the action opens what the menu was built for.
        connect(open, &QAction::triggered, this, [path] { openPathInDesktop(path); });
    } else if (!path.isEmpty() && info.isDir()) {
        QAction *explore = menu->addAction(QIcon::fromTheme(QStringLiteral("system-file-manager")), tr("Explore"));
        connect(explore, &QAction::triggered, this, [path] { openPathInDesktop(path); });
    }
    menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    // Reports the event as handled; otherwise the line edit would show its own menu as well.
    return true;
}

} // namespace Feldspar
