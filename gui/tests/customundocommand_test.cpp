/*
 * Drives edits through an EntryModel built on a QUndoStack and checks what each edit leaves there.
 * An edit call pushes a command, the stack runs its redo at once, and the command's redoResult()
 * becomes the answer of the model call. The tests look at the tree, the stack and the stored
 * results together, because a refused edit, a no-op and an edit made from inside a running command
 * each leave a different trace.
 */
#include "gui/customundocommand.h"
#include "gui/entrymodel.h"
#include "gui/entrypaths.h"

#include "entrytree.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using GuiTesting::serializedBytes;
using QtGui::EntryModel;

// The tree is declared first and so destroyed last, after the model that holds a bare pointer to
// it. The stack stands before the model because the model's initializer takes its address.
class UndoProtocolTest : public ::testing::Test
{
protected:
    UndoProtocolTest() { model.setRootEntry(root.get()); }

    QModelIndex indexOf(std::list<std::string> path)
    {
        return model.index(QtGui::entryFromPath(model, std::move(path)));
    }
    const QtGui::CustomUndoCommand &command(int index) const
    {
        // The cast is unchecked: only commands pushed by the model may be on the stack.
        // QUndoStack::command() gives null for an index out of range, so look at count() first.
        return *static_cast<const QtGui::CustomUndoCommand *>(stack.command(index));
    }

    std::unique_ptr<Io::NodeEntry> root = GuiTesting::sampleTree();
    QUndoStack stack;
    EntryModel model{&stack, nullptr};
};

TEST_F(UndoProtocolTest, AFailedRedoStaysOnTheStackAndItsUndoChangesNothing)
{
    const auto before = serializedBytes(*root);
    // Work is an account and can't hold children, so the redo fails.
    EXPECT_FALSE(model.insertRows(0, 1, indexOf({"accounts", "Mail", "Work"})));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("insertion of 1 entry/entries"));
    EXPECT_FALSE(command(0).redoResult());
    stack.undo();
    EXPECT_EQ(serializedBytes(*root), before);
    // Undoing a command whose redo failed has nothing to take back and counts as a success.
    EXPECT_TRUE(command(0).undoResult());
    // A further redo tries again.
    stack.redo();
    EXPECT_FALSE(command(0).redoResult());
    EXPECT_EQ(model.undoStack(), &stack);
}

TEST_F(UndoProtocolTest, ModelCallsMadeWhileACommandActsGoStraightToTheTree)
{
    // A view reacting to the change edits the model again: that edit pushes nothing.
    auto reactions = 0;
    QObject::connect(&model, &EntryModel::rowsInserted, [&](const QModelIndex &parent, int first) {
        ++reactions;
        // While a command acts, the model reports no undo stack, which is what sends this nested
        // setData() directly to the tree. The pointer is back once insertRows() returns.
        EXPECT_EQ(model.undoStack(), nullptr);
        EXPECT_TRUE(model.setData(model.index(first, 0, parent), QStringLiteral("named"), Qt::EditRole));
    });
    EXPECT_TRUE(model.insertRows(0, 1, indexOf({"accounts", "Bank"})));
    EXPECT_EQ(reactions, 1);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(model.undoStack(), &stack);
    EXPECT_EQ(QtGui::entryFromPath(model, {"accounts", "Bank", "named"})->type(), Io::EntryType::Node);
}

TEST_F(UndoProtocolTest, ANoOpIsDroppedAndReportsSuccess)
{
    // Renaming to the label the entry already has succeeds, yet leaves nothing to undo.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Bank"}), QStringLiteral("Bank"), Qt::EditRole));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(stack.canUndo());
}

TEST_F(UndoProtocolTest, CommandsNeverMerge)
{
    const auto bank = indexOf({"accounts", "Bank"});
    EXPECT_TRUE(model.setData(bank, QStringLiteral("Money"), Qt::EditRole));
    // The entry has to be looked up by the label the first rename gave it.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Money"}), QStringLiteral("Cash"), Qt::EditRole));
    EXPECT_EQ(stack.count(), 2);
    // An id of -1 tells QUndoStack not to try mergeWith(), so two renames of one entry stay two
    // steps.
    EXPECT_EQ(stack.command(0)->id(), -1);
}

} // namespace
