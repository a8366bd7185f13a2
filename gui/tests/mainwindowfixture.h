#pragma once

#include "gui/mainwindow.h"
#include "testing/gui/applicationstate.h"
#include "testing/gui/qtprinters.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QModelIndex>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoView>

#include <gtest/gtest.h>

#include <memory>

namespace Testing {

// The index of the entry under the labels, from the children of the model's first top-level item down;
// invalid once a label is not found.
inline QModelIndex indexByLabels(const QAbstractItemModel &model, const QStringList &labels)
{
    QModelIndex index = model.index(0, 0);
    for (const QString &label : labels) {
        const QModelIndex parent = index;
        index = QModelIndex();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == label) {
                index = model.index(row, 0, parent);
            }
        }
        if (!index.isValid()) {
            return index;
        }
    }
    return index;
}

// A main window on settings of its own (an INI file in a temporary directory), with the identity the
// GUI start-up gives the application and the embedded icon themes, both given back afterwards.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Velquinn"));
        QCoreApplication::setApplicationName(QStringLiteral("Casket Keeper (Qt 6)"));
        QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
        QIcon::setThemeName(QStringLiteral("casketkeeper-default"));
        ASSERT_TRUE(directory.isValid());
        settings =
            std::make_unique<QSettings>(directory.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    }

    QtGui::MainWindow &makeWindow()
    {
        window = std::make_unique<QtGui::MainWindow>(*settings, nullptr);
        return *window;
    }

    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    template <typename T = QWidget>
    T *widget(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QString statusMessage() const { return widget<QStatusBar>("statusBar")->currentMessage(); }
    // The window that shows the undo stack, a top-level window of its own; null until it is first shown.
    static QUndoView *undoView()
    {
        for (QWidget *const top : QApplication::topLevelWidgets()) {
            if (auto *const view = qobject_cast<QUndoView *>(top)) {
                return view;
            }
        }
        return nullptr;
    }
    // The path of name inside the test's directory.
    QString file(const QString &name) const { return directory.filePath(name); }

    const Testing::ApplicationStateKeeper applicationState;
    QTemporaryDir directory;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QtGui::MainWindow> window;
};

} // namespace Testing
