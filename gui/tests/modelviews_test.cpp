#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/entrypaths.h"
#include "gui/fielddelegate.h"
#include "gui/fieldmodel.h"

#include "entrytree.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/screenshot.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The models in the views the main window puts them in, for a look at how they show a store.
TEST(ModelViews, TheTreeAndTheFieldTableShowTheStore)
{
    const Testing::ApplicationStateKeeper applicationState;
    // The program brings its own themes; here the system's Breeze stands in.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    auto root = GuiTesting::sampleTree();
    QtGui::EntryModel entries;
    entries.setRootEntry(root.get());
    QtGui::EntryFilterModel filter;
    filter.setSourceModel(&entries);
    QTreeView tree;
    tree.setModel(&filter);
    tree.expandAll();
    tree.resize(260, 220);
    tree.show();
    const auto mail = filter.index(0, 0, filter.index(0, 0));
    EXPECT_EQ(mail.data().toString(), QStringLiteral("Mail"));
    EXPECT_FALSE(tree.visualRect(filter.index(2, 0, mail)).isEmpty());
    Testing::saveScreenshot(tree, QStringLiteral("gui-entrymodel-tree"));

    auto *const provider =
        static_cast<Io::AccountEntry *>(QtGui::entryFromPath(entries, {"accounts", "Mail", "Provider"}));
    QtGui::FieldModel fields;
    fields.setAccountEntry(provider);
    fields.setPasswordVisibility(QtGui::PasswordVisibility::Never);
    QtGui::FieldDelegate delegate;
    QTableView table;
    table.setModel(&fields);
    table.setItemDelegate(&delegate);
    table.horizontalHeader()->setStretchLastSection(true);
    table.resize(360, 160);
    table.show();
    EXPECT_EQ(fields.index(1, 1).data().toString(), QString(6, QChar(0x2022)));

    // The editor of the hidden password holds the clear value behind password echo.
    table.setCurrentIndex(fields.index(1, 1));
    table.edit(fields.index(1, 1));
    QApplication::processEvents();
    auto *const editor = table.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("secret"));
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    Testing::saveScreenshot(table, QStringLiteral("gui-fieldmodel-table"));
}

// A field row dragged onto the space below the table's rows is taken (the root accepts drops) and
// copied after the last field; the first field stays as it was.
TEST(ModelViews, AFieldDroppedBelowTheTablesRowsGoesAfterTheLastField)
{
    auto root = GuiTesting::sampleTree();
    QtGui::EntryModel entries;
    entries.setRootEntry(root.get());
    auto *const provider =
        static_cast<Io::AccountEntry *>(QtGui::entryFromPath(entries, {"accounts", "Mail", "Provider"}));
    QtGui::FieldModel fields;
    fields.setAccountEntry(provider);
    // As the main window's form sets the table up.
    QTableView table;
    table.setModel(&fields);
    table.setDragEnabled(true);
    table.setDragDropMode(QAbstractItemView::DragDrop);
    table.setDefaultDropAction(Qt::CopyAction);
    table.resize(360, 300);
    table.show();
    const std::unique_ptr<QMimeData> row(fields.mimeData({fields.index(0, 0), fields.index(0, 1)}));
    const QPoint below(40, table.viewport()->height() - 10);
    ASSERT_FALSE(table.indexAt(below).isValid());

    QDragEnterEvent enter(below, Qt::CopyAction, row.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &enter);
    QDragMoveEvent move(below, Qt::CopyAction, row.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(below), Qt::CopyAction, row.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table.viewport(), &drop);

    ASSERT_EQ(provider->fields().size(), 3u);
    EXPECT_EQ(provider->fields()[0].name(), "user");
    EXPECT_EQ(provider->fields()[1].name(), "password");
    EXPECT_EQ(provider->fields()[2].name(), "user");
    EXPECT_EQ(provider->fields()[2].value(), "jo");
}

} // namespace
