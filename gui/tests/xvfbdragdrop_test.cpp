#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/entrypaths.h"
#include "gui/fieldmodel.h"

#include "entrytree.h"

#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using GuiTesting::childLabels;
using Labels = std::vector<std::string>;
using XvfbDragAndDrop = Testing::XvfbTest;

// Presses button 1 at `from`, moves in steps to `to` and lets go, as one xdotool run in the background:
// the drag runs its own event loop, so Qt must keep handling events while the pointer moves.
void dragWithTheMouse(QPoint from, QPoint to)
{
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"),    QString::number(from.x()),
                     QString::number(from.y()),   QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr auto steps = 8;
    for (auto step = 1; step <= steps; ++step) {
        const auto at = from + (to - from) * step / steps;
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
             << QString::number(at.x()) << QString::number(at.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    while (xdotool.state() != QProcess::NotRunning && timer.elapsed() < 15000) {
        Testing::processEventsFor(20);
    }
    ASSERT_EQ(xdotool.state(), QProcess::NotRunning);
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    Testing::processEventsFor(200);
}

// An entry dragged onto a category in the tree view moves there as one undo command, and the view
// removes nothing itself (the model reports the drop as not handled).
TEST_F(XvfbDragAndDrop, AnEntryDraggedOntoACategoryMovesThere)
{
    auto root = GuiTesting::sampleTree();
    QUndoStack stack;
    QtGui::EntryModel entries(&stack, nullptr);
    entries.setRootEntry(root.get());
    QtGui::EntryFilterModel filter;
    filter.setSourceModel(&entries);
    QTreeView tree;
    tree.setModel(&filter);
    tree.setDragDropMode(QAbstractItemView::InternalMove);
    tree.setDefaultDropAction(Qt::MoveAction);
    tree.expandAll();
    tree.resize(300, 260);
    tree.move(50, 50);
    ASSERT_TRUE(Testing::showAndActivate(tree));

    const auto proxyIndex = [&](std::list<std::string> path) {
        return filter.mapFromSource(entries.index(QtGui::entryFromPath(entries, std::move(path))));
    };
    const auto centre = [&](const QModelIndex &index) {
        return tree.viewport()->mapToGlobal(tree.visualRect(index).center());
    };
    dragWithTheMouse(centre(proxyIndex({"accounts", "Mail", "Work"})), centre(proxyIndex({"accounts", "Bank"})));
    Testing::saveScreenshot(tree, QStringLiteral("gui-xvfb-entrytree-drop"));

    auto &bank = *static_cast<Io::NodeEntry *>(QtGui::entryFromPath(entries, {"accounts", "Bank"}));
    auto &mail = *static_cast<Io::NodeEntry *>(QtGui::entryFromPath(entries, {"accounts", "Mail"}));
    EXPECT_EQ(childLabels(bank), (Labels{"Mailbox", "Work"}));
    EXPECT_EQ(childLabels(mail), (Labels{"Provider", "Old"}));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("move of 1 entry/entries"));
    stack.undo();
    EXPECT_EQ(childLabels(mail), (Labels{"Provider", "Work", "Old"}));
    EXPECT_EQ(childLabels(bank), (Labels{"Mailbox"}));
}

// A cell dragged onto another cell of the field table writes its text there and leaves the source
// cell alone, also for a move drag.
TEST_F(XvfbDragAndDrop, AFieldCellDraggedOntoAnotherIsCopiedThere)
{
    Io::AccountEntry account("account");
    account.fields().emplace_back(&account, "user", "jo");
    account.fields().emplace_back(&account, "mail", "jo@example.org");
    QUndoStack stack;
    QtGui::FieldModel fields(&stack, nullptr);
    fields.setAccountEntry(&account);
    QTableView table;
    table.setModel(&fields);
    table.setDragDropMode(QAbstractItemView::DragDrop);
    table.setDefaultDropAction(Qt::MoveAction);
    table.resize(360, 160);
    table.move(50, 50);
    ASSERT_TRUE(Testing::showAndActivate(table));

    const auto centre = [&](int row, int column) {
        return table.viewport()->mapToGlobal(table.visualRect(fields.index(row, column)).center());
    };
    dragWithTheMouse(centre(1, 1), centre(0, 1));
    Testing::saveScreenshot(table, QStringLiteral("gui-xvfb-fieldtable-drop"));

    EXPECT_EQ(account.fields()[0].value(), "jo@example.org");
    EXPECT_EQ(account.fields()[1].value(), "jo@example.org");
    EXPECT_EQ(account.fields().size(), 2u);
    stack.undo();
    EXPECT_EQ(account.fields()[0].value(), "jo");
}

} // namespace
