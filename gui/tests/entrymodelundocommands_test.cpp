/*
 * Edits an entry tree through a Qt item model and checks that the commands pushed onto a
 * QUndoStack take the tree back and forth exactly. The measure is the serialized form of the root:
 * a test takes it before an edit and compares it again after undo and redo. Fixed cases cover
 * command texts, clashing labels, row arithmetic of moves, edits without effect and a command that
 * fails; seeded random sequences then mix the kinds of edits and walk the whole stack. The fixture
 * owns the tree, so a test can also change it directly, and one that does so to set up a case
 * attaches the model afresh before asking it for indexes.
 */
#include "gui/entrymodel.h"
#include "gui/entrymodelundocommands.h"
#include "gui/entrypaths.h"

#include "entrytree.h"
#include "undotexttranslator.h"

#include "modeltester.h"
#include "randomundoedits.h"
#include <QCoreApplication>
#include <QMimeData>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

namespace {

using GuiTesting::childLabels;
using GuiTesting::serializedBytes;
using QtGui::EntryModel;
using Labels = std::vector<std::string>;

// Shared state is one tree, one stack and one model, new for each test. The sample tree has the
// root "accounts" with "Mail" (Provider, Work, Old) and "Bank" (Mailbox), in that order; the row
// numbers in the tests rest on this.
class EntryModelUndoTest : public ::testing::Test
{
protected:
    // Runs after all members exist, so the tester is already attached when the root is set.
    EntryModelUndoTest() { model.setRootEntry(root.get()); }

    // A path lists labels from the root down, the root's own label included.
    Io::Entry *entry(std::list<std::string> path) { return QtGui::entryFromPath(model, std::move(path)); }
    // The cast is unchecked, so the path must name a category, not an account.
    Io::NodeEntry &node(std::list<std::string> path) { return *static_cast<Io::NodeEntry *>(entry(std::move(path))); }
    QModelIndex indexOf(std::list<std::string> path) { return model.index(entry(std::move(path))); }
    std::string bytes() const { return serializedBytes(*root); }

    // Undoes and redoes the last command twice, checking the tree against both states byte for byte.
    void expectExactUndoAndRedo(const std::string &before)
    {
        // Exactly one command may have been pushed since the caller took the earlier state, as
        // each round undoes a single step. The inequality keeps an edit that did nothing from
        // passing. The second round shows that undoing and redoing leave the command fit to run
        // again. The tree ends in the redone state, so a caller can go on editing from there.
        const auto after = bytes();
        EXPECT_NE(after, before);
        for (auto round = 0; round < 2; ++round) {
            stack.undo();
            EXPECT_EQ(bytes(), before) << "after undo " << round;
            stack.redo();
            EXPECT_EQ(bytes(), after) << "after redo " << round;
        }
    }

    // The order of the members matters: the model takes the address of the stack, and destruction
    // runs in reverse, so tester and model go before the stack and the tree goes last.
    std::unique_ptr<Io::NodeEntry> root = GuiTesting::sampleTree();
    QUndoStack stack;
    EntryModel model{&stack, nullptr};
    GuiTesting::ModelTester tester{&model};
};

TEST_F(EntryModelUndoTest, CommandTextsAreTranslatedInTheUndoContext)
{
    GuiTesting::UndoTextTranslator translator;
    // Both indexes are used through the whole test. That works because the edits change the
    // children of these two categories but not their rows below the root.
    const auto mail = indexOf({"accounts", "Mail"});
    const auto bank = indexOf({"accounts", "Bank"});
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Mail", "Work"}), QStringLiteral("Job"), Qt::EditRole));
    EXPECT_TRUE(model.setData(mail, false, QtGui::DefaultExpandedRole));
    model.setInsertTypeToAccount();
    EXPECT_TRUE(model.insertRows(0, 2, bank));
    // Two new accounts start as "" and " 2", so the empty label finds the first. Once it is called
    // "new", the empty label is free again and finds the category inserted next.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Bank", ""}), QStringLiteral("new"), Qt::DisplayRole));
    model.setInsertTypeToNode();
    EXPECT_TRUE(model.insertRows(0, 1, bank));
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Bank", ""}), false, QtGui::DefaultExpandedRole));
    EXPECT_TRUE(model.removeRows(0, 1, mail));
    EXPECT_TRUE(model.moveRows(mail, 0, 1, bank, 0));

    // The number after the hash is the row count for insertions, removals and moves, and -1 for
    // texts without a count.
    const QStringList expected{
        QString::fromUtf8("setting entry name from »Work« to »Job« #-1"),
        QString::fromUtf8("setting property of entry »Mail« #-1"),
        QString::fromUtf8("insertion of 2 entry/entries #2"),
        QString::fromUtf8("setting entry name to »new« #-1"),
        QString::fromUtf8("insertion of 1 entry/entries #1"),
        QString::fromUtf8("setting property of an entry #-1"),
        QString::fromUtf8("removal of 1 entry/entries #1"),
        QString::fromUtf8("move of 1 entry/entries #1"),
    };
    // Fatal on a mismatch, since the loop below indexes the expected list by stack position.
    ASSERT_EQ(stack.count(), expected.size());
    for (auto i = 0; i < stack.count(); ++i) {
        EXPECT_EQ(stack.text(i), expected[i]) << i;
    }
}

TEST_F(EntryModelUndoTest, AddingAnAccountIsAnInsertionThenANaming)
{
    const auto before = bytes();
    const auto mail = indexOf({"accounts", "Mail"});
    model.setInsertTypeToAccount();
    ASSERT_TRUE(model.insertRows(model.rowCount(mail), 1, mail));
    // Mail had three children, so the appended row is 3. Insertion and naming are separate
    // commands, which is why the first undo below leaves an entry with an empty label.
    ASSERT_TRUE(model.setData(model.index(3, 0, mail), QStringLiteral("Shop"), Qt::DisplayRole));
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("insertion of 1 entry/entries"));
    EXPECT_EQ(stack.text(1), QString::fromUtf8("setting entry name to »Shop«"));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider", "Work", "Old", "Shop"}));
    stack.undo();
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider", "Work", "Old", ""}));
    stack.undo();
    EXPECT_EQ(bytes(), before);
    stack.redo();
    stack.redo();
    // The type chosen before the insertion has to survive undo and redo, although the model's
    // insert type is not set again.
    EXPECT_EQ(entry({"accounts", "Mail", "Shop"})->type(), Io::EntryType::Account);
}

TEST_F(EntryModelUndoTest, InsertionAppendedForARowOutOfRangeIsUndoneFromWhereItWent)
{
    const auto before = bytes();
    // Row -1 appends, so the entries land at rows 3 and 4. Undo has to remove those rows, not the
    // ones counted from the requested -1.
    EXPECT_TRUE(model.insertRows(-1, 2, indexOf({"accounts", "Mail"})));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider", "Work", "Old", "", " 2"}));
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, RemovalPutsBackTheSameEntriesWithTheirSubtrees)
{
    const auto before = bytes();
    // The addresses are kept to prove identity: equal bytes alone would also be met by a rebuilt
    // copy, while the comparisons after the undo require the very same objects, down to a child of
    // the removed category.
    auto *const mail = entry({"accounts", "Mail"});
    auto *const old = entry({"accounts", "Mail", "Old"});
    EXPECT_TRUE(model.removeRows(0, 1, indexOf({"accounts"})));
    EXPECT_EQ(childLabels(*root), (Labels{"Bank"}));
    stack.undo();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(entry({"accounts", "Mail"}), mail);
    EXPECT_EQ(entry({"accounts", "Mail", "Old"}), old);
    stack.redo();
    EXPECT_EQ(childLabels(*root), (Labels{"Bank"}));
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, RenameThatClashesIsUndoneUnderTheLabelMadeUnique)
{
    const auto before = bytes();
    // Bank becomes "Mail 2" because "Mail" is taken. The undo must look for "Mail 2"; looking for
    // the requested "Mail" would find the other category.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Bank"}), QStringLiteral("Mail"), Qt::EditRole));
    EXPECT_EQ(childLabels(*root), (Labels{"Mail", "Mail 2"}));
    expectExactUndoAndRedo(before);
    EXPECT_EQ(childLabels(*root), (Labels{"Mail", "Mail 2"}));
}

TEST_F(EntryModelUndoTest, MoveIntoACategoryWhoseLabelsClashGetsItsLabelsBack)
{
    // The parent given to the constructor takes the entry as its last child, so Bank becomes
    // Mailbox, Work, Old.
    new Io::AccountEntry("Work", &node({"accounts", "Bank"}));
    new Io::AccountEntry("Old", &node({"accounts", "Bank"}));
    // The tree was changed without the model's knowledge, so it needs a reset and its root again
    // before indexes are taken.
    model.reset();
    model.setRootEntry(root.get());
    const auto before = bytes();
    // Moving Work and Old turns them into "Work 2" and "Old 2". Moving the rows back is not enough
    // to undo this; the former labels must be restored too.
    EXPECT_TRUE(model.moveRows(indexOf({"accounts", "Mail"}), 1, 2, indexOf({"accounts", "Bank"}), 0));
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Work 2", "Old 2", "Mailbox", "Work", "Old"}));
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, LabelsMadeUniqueTwiceComeBack)
{
    // Mail: "C", "C 2", "C 2 2"; the first two go to Bank, which has "C".
    auto &mail = node({"accounts", "Mail"});
    mail.deleteChildren(0, 3);
    for (const auto *const label : {"C", "C 2", "C 2 2"}) {
        new Io::AccountEntry(label, &mail);
    }
    new Io::AccountEntry("C", &node({"accounts", "Bank"}));
    model.reset();
    model.setRootEntry(root.get());
    const auto before = bytes();
    // In Bank "C" becomes "C 2", and the moved "C 2" then clashes with that and becomes "C 2 2".
    // On the way back that label would clash with the "C 2 2" that stayed in Mail, so the undo has
    // to bring back the old labels without making them unique once more.
    EXPECT_TRUE(model.moveRows(indexOf({"accounts", "Mail"}), 0, 2, indexOf({"accounts", "Bank"}), 2));
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "C", "C 2", "C 2 2"}));
    EXPECT_EQ(childLabels(mail), (Labels{"C 2 2"}));
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, MoveWithinOneCategoryIsInvertedByQtsRules)
{
    auto &mail = node({"accounts", "Mail"});
    for (const auto *const label : {"D", "E", "F"}) {
        new Io::AccountEntry(label, &mail);
    }
    model.reset();
    model.setRootEntry(root.get());
    const auto before = bytes();
    // Qt counts the destination row before the move. Old goes from row 2 to before row 5, which is
    // F, and ends at row 4 because its own removal shifts the rows. The inverse is therefore a
    // move from row 4 to row 2.
    EXPECT_TRUE(model.moveRows(indexOf({"accounts", "Mail"}), 2, 1, indexOf({"accounts", "Mail"}), 5));
    EXPECT_EQ(childLabels(mail), (Labels{"Provider", "Work", "D", "E", "Old", "F"}));
    expectExactUndoAndRedo(before);
    const auto moved = bytes();
    // The upward case: E and Old go from rows 3 and 4 to row 1. The inverse moves two rows from
    // row 1 to destination 5, not 3, since the destination again counts the rows being moved.
    EXPECT_TRUE(model.moveRows(indexOf({"accounts", "Mail"}), 3, 2, indexOf({"accounts", "Mail"}), 1));
    EXPECT_EQ(childLabels(mail), (Labels{"Provider", "E", "Old", "Work", "D", "F"}));
    expectExactUndoAndRedo(moved);
}

TEST_F(EntryModelUndoTest, ReplacingByASerializedEntryIsUndoneExactly)
{
    const auto before = bytes();
    const auto record = model.data(indexOf({"accounts", "Bank"}), QtGui::SerializedRole);
    // The record carries Bank's label and children, so an account is replaced by a whole category.
    // The label stays "Bank" because it is unique within Mail.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Mail", "Old"}), record, QtGui::SerializedRole));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider", "Work", "Bank"}));
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, ExpandedFlagIsUndoneAndItsOwnValuePushesNothing)
{
    const auto before = bytes();
    const auto mail = indexOf({"accounts", "Mail"});
    // Setting the present value succeeds without a command; the same holds below for the entry's
    // own serialized form and its own label.
    EXPECT_TRUE(model.setData(mail, true, QtGui::DefaultExpandedRole));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(model.setData(mail, model.data(mail, QtGui::SerializedRole), QtGui::SerializedRole));
    EXPECT_TRUE(model.setData(mail, QStringLiteral("Mail"), Qt::EditRole));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(model.setData(mail, false, QtGui::DefaultExpandedRole));
    EXPECT_EQ(stack.count(), 1);
    expectExactUndoAndRedo(before);
}

TEST_F(EntryModelUndoTest, ACommandWhosePathNoLongerResolvesFailsAndChangesNothing)
{
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Bank"}), QStringLiteral("Money"), Qt::EditRole));
    // Changed behind the stack's back, which the main window never does.
    entry({"accounts", "Money"})->setLabel("Elsewhere");
    // Taken after the direct relabelling, so the comparisons show that the failed undo and the
    // following redo leave even that change alone.
    const auto before = bytes();
    stack.undo();
    EXPECT_EQ(bytes(), before);
    // The cast relies on the model pushing commands derived from this type.
    auto *const command = static_cast<const QtGui::CustomUndoCommand *>(stack.command(0));
    EXPECT_FALSE(command->undoResult());
    // A failed undo is not redone.
    stack.redo();
    EXPECT_EQ(bytes(), before);
}

// Long random edit sequences through the stack, undone to the start and redone to the end; the tree is
// compared byte for byte with its state at every step.
class EntryModelRandomEditsTest : public EntryModelUndoTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    std::vector<Io::Entry *> allEntries() const
    {
        std::vector<Io::Entry *> entries{root.get()};
        // Breadth first, with the vector serving as both queue and result. The loop goes by index
        // because inserting can reallocate the vector. The root comes first, so the result is
        // never empty.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->type() == Io::EntryType::Node) {
                const auto &children = static_cast<Io::NodeEntry *>(entries[i])->children();
                entries.insert(entries.end(), children.begin(), children.end());
            }
        }
        return entries;
    }

    // Both bounds are inclusive, and low must not exceed high.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    Io::Entry *anyEntry()
    {
        const auto entries = allEntries();
        return entries[static_cast<std::size_t>(number(0, static_cast<int>(entries.size()) - 1))];
    }
    // Mostly a category, sometimes an account (whose edits the model refuses).
    Io::Entry *anyParent()
    {
        // Eight tries for a category, then whatever comes, so refused edits stay in the mix but
        // remain rare.
        for (auto attempt = 0; attempt < 8; ++attempt) {
            auto *const candidate = anyEntry();
            if (candidate->type() == Io::EntryType::Node) {
                return candidate;
            }
        }
        return anyEntry();
    }
    int rowsOf(Io::Entry *entry)
    {
        return entry->type() == Io::EntryType::Node
                   ? static_cast<int>(static_cast<Io::NodeEntry *>(entry)->children().size())
                   : 0;
    }

    // Results are ignored on purpose of the mix: an edit may be refused and then pushes nothing.
    // The order in which arguments are evaluated is up to the compiler, so a seed fixes the
    // sequence for a given build, not across compilers.
    void randomEdit()
    {
        // Few labels, chosen to clash: "a 2" and " 2" are what "a" and the empty label turn into
        // when made unique, and "Mail" is in the sample tree.
        static const QStringList labels{QStringLiteral("a"),    QStringLiteral("a 2"), QString(),
                                        QStringLiteral("Mail"), QStringLiteral("x"),   QStringLiteral(" 2")};
        switch (number(0, 7)) {
        case 0:
            model.setData(model.index(anyEntry()), labels[number(0, static_cast<int>(labels.size()) - 1)],
                          number(0, 1) ? Qt::EditRole : Qt::DisplayRole);
            break;
        case 1:
            model.setData(model.index(anyEntry()), number(0, 1) == 1, QtGui::DefaultExpandedRole);
            break;
        case 2: {
            auto *const parent = anyParent();
            model.setInsertType(number(0, 1) ? Io::EntryType::Account : Io::EntryType::Node);
            // The row runs from -1 to one past the append position, so both out-of-range sides
            // occur.
            model.insertRows(number(-1, rowsOf(parent) + 1), number(1, 3), model.index(parent));
            break;
        }
        case 3: {
            auto *const parent = anyParent();
            // The row may be -1 or the row count, and two rows may reach past the last child.
            model.removeRows(number(-1, rowsOf(parent)), number(1, 2), model.index(parent));
            break;
        }
        // Two of the eight cases, so moves come up twice as often. Source and destination are
        // drawn independently and may be the same category or lie within each other.
        case 4:
        case 5: {
            auto *const source = anyParent();
            auto *const destination = anyParent();
            model.moveRows(model.index(source), number(0, rowsOf(source)), number(1, 2), model.index(destination),
                           number(-1, rowsOf(destination) + 1));
            break;
        }
        case 6: {
            // The caller owns the returned data. The two entries may be the same one, or one may
            // contain the other.
            std::unique_ptr<QMimeData> data(model.mimeData({model.index(anyEntry()), model.index(anyEntry())}));
            auto *const parent = anyParent();
            model.dropMimeData(data.get(), Qt::MoveAction, number(-1, rowsOf(parent)), 0, model.index(parent));
            break;
        }
        case 7: {
            // Record and target are drawn separately, so an entry may be replaced by a copy of its
            // own ancestor or descendant, or by its own record.
            const auto record = model.data(model.index(anyEntry()), QtGui::SerializedRole);
            model.setData(model.index(anyEntry()), record, QtGui::SerializedRole);
            break;
        }
        }
    }

    // The parameter is already available while the fixture is constructed, so each instance starts
    // from its seed.
    std::mt19937 random{GetParam()};
};

TEST_P(EntryModelRandomEditsTest, UndoneToTheStartAndRedoneToTheEnd)
{
    // The tree after every command, by stack index; a drop pushes one command per dragged entry.
    std::map<int, std::string> states{{0, bytes()}};
    constexpr auto steps = 400;
    // A fatal failure inside a helper only leaves that helper; the wrapper makes this test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(Testing::recordRandomEdits(
        stack, steps, [this] { return bytes(); }, [this] { randomEdit(); }, states));
    // Refused edits push nothing, so more than 200 commands from 400 steps is the bar for a
    // meaningful run. The states then number one more than the commands, for the tree before the
    // first.
    ASSERT_GT(stack.count(), steps / 2);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(stack.count()) + 1);
    // Every kind of edit took effect somewhere in the sequence.
    std::map<std::string, int> done;
    for (auto index = 0; index < stack.count(); ++index) {
        // Pushing a command runs its redo, so the result tells whether it took effect; failed
        // commands are not counted.
        if (static_cast<const QtGui::CustomUndoCommand *>(stack.command(index))->redoResult()) {
            // The first two words name the kind: "setting entry name to »x«" counts as "setting
            // entry", "insertion of 2 entry/entries" as "insertion of".
            ++done[stack.text(index).section(QLatin1Char(' '), 0, 1).toStdString()];
        }
    }
    for (const auto *const kind : {"setting entry", "setting property", "insertion of", "removal of", "move of"}) {
        // A kind that never occurred reads as 0 from the map and fails here.
        EXPECT_GT(done[kind], 5) << kind;
    }
    ASSERT_NO_FATAL_FAILURE(Testing::expectUndoRedoRounds(
        stack, [this] { return bytes(); }, states));
}

// The upper end is exclusive, giving seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, EntryModelRandomEditsTest, ::testing::Range(1u, 9u));

} // namespace
