/*
 * Tests a tree model that shows categories and accounts as rows, covering reading, renaming,
 * inserting, removing, moving, dragging, undo and the meta-object. A fixture owns a sample tree
 * and lends it to the model, and the tests find entries by their label paths, call the model and
 * compare child labels, emitted signals or the serialized bytes of the whole tree. Entries added
 * to the tree directly are unknown to the model, so such tests make it drop the root and take it
 * again. Tables of cases run the same moves and removals on a bare model and on one with an undo
 * stack, where refusals behave differently.
 */
#include "gui/entrymodel.h"
#include "gui/entrypathlist.h"
#include "gui/entrypaths.h"

#include "entrytree.h"

#include "modeltester.h"
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>

#include "testing/casename.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using GuiTesting::childLabels;
using GuiTesting::serializedBytes;
using GuiTesting::text;
using QtGui::EntryModel;
using Labels = std::vector<std::string>;

// Paths start with the root's own label, so a test that renames the root can no longer reach
// entries under "accounts".
class EntryModelTest : public ::testing::Test
{
protected:
    // Both members are built before this body runs. The model gets a bare pointer, and the
    // ownership stays with the fixture.
    EntryModelTest() { model.setRootEntry(root.get()); }

    Io::Entry *entry(std::list<std::string> path) { return QtGui::entryFromPath(model, std::move(path)); }
    // The cast is unchecked, so the path must name an existing category, not an account.
    Io::NodeEntry &node(std::list<std::string> path) { return *static_cast<Io::NodeEntry *>(entry(std::move(path))); }
    // The result is an ordinary index that a change of rows can make stale. Tests look it up again
    // after such a change, or hold a QPersistentModelIndex where it has to follow its entry.
    QModelIndex indexOf(std::list<std::string> path) { return model.index(entry(std::move(path))); }
    // A category with the children A to E, below the root.
    QModelIndex letters()
    {
        // Constructing an entry with a parent appends it there, so this category becomes the
        // root's third row, after Mail and Bank.
        auto *const category = new Io::NodeEntry("letters", root.get());
        for (const auto *const label : {"A", "B", "C", "D", "E"}) {
            new Io::AccountEntry(label, category);
        }
        // The model has sent no signals for the new entries. Setting the root it already has would
        // change nothing, so it is taken away first to force a reset.
        model.setRootEntry(nullptr);
        model.setRootEntry(root.get());
        // Made after the reset, which invalidates indexes from before it. For the same reason
        // callers have to call this before they make indexes of their own.
        return model.index(category);
    }

    // Declared before the model, so it is built first and destroyed last: the model's pointer
    // stays good for the model's whole life.
    std::unique_ptr<Io::NodeEntry> root = GuiTesting::sampleTree();
    EntryModel model;
};

// The two answers about children differ on purpose here: the row count is 0 while hasChildren says
// true for the invalid index. Code that needs to know whether there are rows has to ask for the
// count.
TEST(EntryModelWithoutRoot, IsEmptyButTheTopLevelMayHaveChildren)
{
    EntryModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.hasChildren());
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model.rootEntry(), nullptr);
    EXPECT_EQ(model.insertType(), Io::EntryType::Node);
    // The mime data is null, so the refusal has to come before anything reads it.
    EXPECT_FALSE(model.dropMimeData(nullptr, Qt::MoveAction, -1, 0, QModelIndex()));
}

// The root entry is itself a row, under the invalid index, and its children are one level further
// down.
TEST_F(EntryModelTest, TheRootIsTheOnlyTopLevelRow)
{
    EXPECT_EQ(model.rowCount(), 1);
    const auto rootIndex = model.index(0, 0);
    ASSERT_TRUE(rootIndex.isValid());
    EXPECT_EQ(model.entry(rootIndex), root.get());
    // An entry with no parent gives -1 as its index, so the model can't pass that on as the row:
    // for the root it must answer 0, or the index would not be valid.
    EXPECT_EQ(root->index(), -1);
    EXPECT_EQ(rootIndex.row(), 0);
    EXPECT_FALSE(model.parent(rootIndex).isValid());
    EXPECT_EQ(model.index(root.get()), rootIndex);
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_EQ(model.rowCount(rootIndex), 2);
    EXPECT_EQ(model.columnCount(rootIndex), 1);

    const auto mail = model.index(0, 0, rootIndex);
    EXPECT_EQ(model.entry(mail), entry({"accounts", "Mail"}));
    EXPECT_EQ(model.parent(mail), rootIndex);
    // Row 2 of Mail is Old, two levels below the root, so its parent must be rebuilt as an index
    // equal to the one obtained from above.
    const auto old = model.index(2, 0, mail);
    EXPECT_EQ(model.parent(old), mail);
    EXPECT_EQ(model.rowCount(indexOf({"accounts", "Mail", "Work"})), 0);
    EXPECT_FALSE(model.hasChildren(indexOf({"accounts", "Mail", "Work"})));
    EXPECT_TRUE(model.hasChildren(mail));
    // Mail has the rows 0 to 2, so 3 and -1 are the nearest values outside on either side.
    EXPECT_FALSE(model.index(3, 0, mail).isValid());
    EXPECT_FALSE(model.index(-1, 0, mail).isValid());
    EXPECT_FALSE(model.index(0, 0, indexOf({"accounts", "Mail", "Work"})).isValid());
}

TEST_F(EntryModelTest, PassesTheModelTesterOverAPopulatedTree)
{
    // Attached before the reset, so the tester is watching while the model goes empty and while it
    // is filled again. After reset() there is no root, so setting the same one is a real change.
    GuiTesting::ModelTester tester(&model);
    model.reset();
    model.setRootEntry(root.get());
}

TEST_F(EntryModelTest, DataByRole)
{
    const auto mail = indexOf({"accounts", "Mail"});
    const auto work = indexOf({"accounts", "Mail", "Work"});
    EXPECT_EQ(model.data(mail, Qt::DisplayRole), QVariant(QStringLiteral("Mail")));
    EXPECT_EQ(model.data(work, Qt::EditRole), QVariant(QStringLiteral("Work")));
    // The column count is 1, yet an index for column 1 can be made. The label and the icon are
    // held back there, while the serialized record further down is given for that column too.
    EXPECT_FALSE(model.data(mail.siblingAtColumn(1), Qt::DisplayRole).isValid());

    EXPECT_EQ(model.data(mail, Qt::DecorationRole).userType(), QMetaType::QIcon);
    EXPECT_FALSE(model.data(work, Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(mail.siblingAtColumn(1), Qt::DecorationRole).isValid());

    const auto serialized = model.data(work, QtGui::SerializedRole);
    EXPECT_EQ(serialized.toByteArray().toStdString(), serializedBytes(*entry({"accounts", "Mail", "Work"})));
    EXPECT_EQ(model.data(mail.siblingAtColumn(1), QtGui::SerializedRole).toByteArray().toStdString(),
              serializedBytes(*entry({"accounts", "Mail"})));

    EXPECT_EQ(model.data(mail, QtGui::DefaultExpandedRole), QVariant(true));
    // Set on the entry itself, with no signal from the model. The next read must still see it, so
    // the model may not keep a copy of the flag.
    node({"accounts", "Mail"}).setExpandedByDefault(false);
    EXPECT_EQ(model.data(mail, QtGui::DefaultExpandedRole), QVariant(false));
    // An account has no such flag and answers a plain false, not an invalid value.
    EXPECT_EQ(model.data(work, QtGui::DefaultExpandedRole), QVariant(false));

    EXPECT_FALSE(model.data(mail, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());

    const auto items = model.itemData(work);
    // Just these two roles are listed, though the entry also answers for the edit and the expanded
    // role. The map gives its keys in ascending order, which fixes the order compared here.
    EXPECT_EQ(items.keys(), (QList<int>{Qt::DisplayRole, QtGui::SerializedRole}));
    EXPECT_EQ(items.value(Qt::DisplayRole), QVariant(QStringLiteral("Work")));
}

TEST_F(EntryModelTest, FlagsAcceptDropsOnCategoriesOnly)
{
    const auto common = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    EXPECT_EQ(model.flags(indexOf({"accounts"})), common | Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.flags(indexOf({"accounts", "Mail"})), common | Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.flags(indexOf({"accounts", "Mail", "Work"})), common);
    // The space around the root takes no drop (the move would be refused) and is nothing to edit.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_TRUE(model.isNode(indexOf({"accounts", "Mail"})));
    EXPECT_FALSE(model.isNode(indexOf({"accounts", "Mail", "Work"})));
    EXPECT_FALSE(model.isNode(QModelIndex()));
}

TEST_F(EntryModelTest, FixedAnswers)
{
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Name")));
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    // The role numbers are written out instead of named, so renumbering the roles fails here.
    // Whoever looks roles up by these names depends on both parts.
    const QHash<int, QByteArray> names{{0, "name"}, {258, "isDefaultExpanded"}};
    EXPECT_EQ(model.roleNames(), names);
    EXPECT_EQ(model.mimeTypes(),
              (QStringList{QStringLiteral("application/x-entrymodelpathlistmove"), QStringLiteral("text/plain")}));
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);
    // Dragging nothing gives a null pointer, not an empty object, so callers must check for it.
    EXPECT_EQ(model.mimeData({}), nullptr);
}

TEST_F(EntryModelTest, RenamingMakesTheLabelUniqueAndAnnouncesTheLabelRoles)
{
    QSignalSpy changed(&model, &EntryModel::dataChanged);
    // A rename moves no rows, so this index stays good for the later edits of the same entry.
    const auto bank = indexOf({"accounts", "Bank"});
    EXPECT_TRUE(model.setData(bank, QStringLiteral("Mail"), Qt::EditRole));
    // Bank takes the label of its sibling, so " 2" is added to it. The entry that had the label
    // first keeps it.
    EXPECT_EQ(childLabels(*root), (Labels{"Mail", "Mail 2"}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), bank);
    // The write named the edit role alone, but both label roles are announced, since they return
    // the same text.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), (QList<int>{Qt::DisplayRole, Qt::EditRole}));

    // Its own label again is no clash.
    EXPECT_TRUE(model.setData(bank, QStringLiteral("Mail 2"), Qt::DisplayRole));
    EXPECT_EQ(childLabels(*root), (Labels{"Mail", "Mail 2"}));
    // Writing the label an entry already has still counts as a success and still emits a signal.
    EXPECT_EQ(changed.size(), 2);

    // Labels must differ among siblings only. The root has none, so it may be called Mail although
    // a child of it is.
    EXPECT_TRUE(model.setData(indexOf({"accounts"}), QStringLiteral("Mail"), Qt::EditRole));
    EXPECT_EQ(root->label(), "Mail");
    // The root is fetched by row because the path "accounts" stopped matching with the rename just
    // above.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Ünïcode"), Qt::EditRole));
    // Labels are kept as UTF-8. The literal is split because the c of "code" is a hex digit and
    // would be read as part of the escape before it.
    EXPECT_EQ(root->label(), "\xC3\x9Cn\xC3\xAF"
                             "code");
}

TEST_F(EntryModelTest, RefusedEditsChangeNothingAndEmitNothing)
{
    // The serialized bytes stand for the whole tree, so one comparison at the end covers the
    // labels, the order and the structure for all the refusals.
    const auto before = serializedBytes(*root);
    QSignalSpy changed(&model, &EntryModel::dataChanged);
    QSignalSpy removed(&model, &EntryModel::rowsRemoved);
    const auto mail = indexOf({"accounts", "Mail"});
    const auto work = indexOf({"accounts", "Mail", "Work"});
    EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    EXPECT_FALSE(model.setData(mail.siblingAtColumn(1), QStringLiteral("x"), Qt::DisplayRole));
    // Work is an account and has no expanded flag to set.
    EXPECT_FALSE(model.setData(work, true, QtGui::DefaultExpandedRole));
    // The root's record can't be written back even when it is the root's own: replacing an entry
    // means taking it out of a parent, and the root has none.
    EXPECT_FALSE(
        model.setData(model.index(0, 0), model.data(model.index(0, 0), QtGui::SerializedRole), QtGui::SerializedRole));
    EXPECT_FALSE(model.setData(work, QByteArray(), QtGui::SerializedRole));
    EXPECT_FALSE(model.setData(mail, QStringLiteral("x"), Qt::DecorationRole));
    EXPECT_FALSE(model.setData(mail, QStringLiteral("x"), Qt::ToolTipRole));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(serializedBytes(*root), before);
}

TEST_F(EntryModelTest, SetsTheExpandedFlagOfCategories)
{
    QSignalSpy changed(&model, &EntryModel::dataChanged);
    const auto mail = indexOf({"accounts", "Mail"});
    EXPECT_TRUE(model.setData(mail, false, QtGui::DefaultExpandedRole));
    EXPECT_FALSE(node({"accounts", "Mail"}).isExpandedByDefault());
    ASSERT_EQ(changed.size(), 1);
    // The expanded flag is announced under its own role alone, so views need not redraw the label.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), (QList<int>{QtGui::DefaultExpandedRole}));
}

// Writing a record swaps the whole entry for a newly parsed one. Views see a removal and an
// insertion at the same row instead of changed data, and pointers to the old entry must not be
// used afterwards.
TEST_F(EntryModelTest, WritingTheSerializedEntryBackReplacesItByAnEqualOne)
{
    GuiTesting::ModelTester tester(&model);
    const auto before = serializedBytes(*root);
    auto *const old = entry({"accounts", "Mail", "Old"});
    const auto index = model.index(old);
    QSignalSpy removed(&model, &EntryModel::rowsRemoved);
    QSignalSpy inserted(&model, &EntryModel::rowsInserted);
    QSignalSpy changed(&model, &EntryModel::dataChanged);
    EXPECT_TRUE(model.setData(index, model.data(index, QtGui::SerializedRole), QtGui::SerializedRole));
    EXPECT_EQ(serializedBytes(*root), before);
    ASSERT_EQ(removed.size(), 1);
    ASSERT_EQ(inserted.size(), 1);
    // Old is the third child of Mail, so both signals have to name row 2. A replacement appended
    // elsewhere could still pass the byte comparison if the row were the last, but not with
    // another row in the signal.
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(changed.size(), 0);

    // Another entry's record takes the place, its label made unique among the new siblings.
    const auto work = model.data(indexOf({"accounts", "Mail", "Work"}), QtGui::SerializedRole);
    // Old is looked up anew, since the first write replaced the entry that the earlier pointer and
    // index referred to.
    EXPECT_TRUE(model.setData(indexOf({"accounts", "Mail", "Old"}), work, QtGui::SerializedRole));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider", "Work", "Work 2"}));
    // Old was a category and its place is now taken by an account: the type comes from the record,
    // not from the entry it replaces.
    EXPECT_EQ(entry({"accounts", "Mail", "Work 2"})->type(), Io::EntryType::Account);
}

struct BadRecord
{
    const char *name;
    QByteArray bytes;
    // The start of the expected output; what the exception says after that is left open.
    const char *message;
};

// The fixture is already a gtest Test, so the parameter comes in through the interface class.
// Deriving from TestWithParam would bring in a second Test base.
class EntryModelBadRecordTest : public EntryModelTest, public ::testing::WithParamInterface<BadRecord>
{};

TEST_P(EntryModelBadRecordTest, LeavesTheTreeAndReportsOnStandardError)
{
    const auto before = serializedBytes(*root);
    QSignalSpy removed(&model, &EntryModel::rowsRemoved);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(model.setData(indexOf({"accounts", "Mail", "Work"}), GetParam().bytes, QtGui::SerializedRole));
    const auto error = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match at the very start only, so this checks a
    // prefix.
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
    EXPECT_EQ(error.back(), '\n');
    EXPECT_EQ(serializedBytes(*root), before);
    // No row may go even for a moment: the record has to be parsed in full before the old entry is
    // taken out.
    EXPECT_EQ(removed.size(), 0);
}

// The byte counts are given because the records contain zero bytes, at which a plain C string
// would end. The text "ab" stands apart since a and b are hex digits and would be drawn into the
// escape.
INSTANTIATE_TEST_SUITE_P(Records, EntryModelBadRecordTest,
                         ::testing::Values(BadRecord{"UnknownCategoryVersion", QByteArray("\x05\x80", 2),
                                                     "EntryModel::setData: parsing exception: "},
                                           BadRecord{"UnknownAccountVersion", QByteArray("\x85\x80", 2),
                                                     "EntryModel::setData: parsing exception: "},
                                           BadRecord{"CutShort",
                                                     QByteArray("\x00\x85"
                                                                "ab",
                                                                4),
                                                     "EntryModel::setData: IO exception: "},
                                           BadRecord{"MalformedLength",
                                                     QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00\x00", 9),
                                                     "EntryModel::setData: exception: Length denotation"}),
                         Testing::caseName);

TEST_F(EntryModelTest, InsertsUnnamedEntriesOfTheInsertType)
{
    const auto mail = indexOf({"accounts", "Mail"});
    QSignalSpy inserted(&model, &EntryModel::rowsInserted);
    model.setInsertTypeToAccount();
    EXPECT_TRUE(model.insertRows(0, 2, mail));
    // New entries have an empty label. The second one clashes with the first and gets the usual
    // suffix, which leaves " 2" with its leading space.
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"", " 2", "Provider", "Work", "Old"}));
    EXPECT_EQ(entry({"accounts", "Mail", ""})->type(), Io::EntryType::Account);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    // Both rows are announced by a single signal for the range 0 to 1.
    EXPECT_EQ(inserted[0][2].toInt(), 1);

    model.setInsertType(Io::EntryType::Node);
    // Out of range appends.
    EXPECT_TRUE(model.insertRows(-1, 1, indexOf({"accounts", "Bank"})));
    // Bank has two children by now and row 9 is far past them, so the entry lands at row 2.
    // Removing and moving are stricter and refuse such a row.
    EXPECT_TRUE(model.insertRows(9, 1, indexOf({"accounts", "Bank"})));
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "", " 2"}));
    // A category made by the model starts out expanded by default.
    EXPECT_TRUE(static_cast<Io::NodeEntry *>(entry({"accounts", "Bank", ""}))->isExpandedByDefault());
    EXPECT_EQ(model.insertType(), Io::EntryType::Node);
}

TEST_F(EntryModelTest, RemovesRowsWithTheirSubtrees)
{
    const auto mail = indexOf({"accounts", "Mail"});
    QSignalSpy removed(&model, &EntryModel::rowsRemoved);
    // The count is lowered to the rows there are.
    EXPECT_TRUE(model.removeRows(1, 5, mail));
    // Five rows are asked for from row 1 on, but just rows 1 and 2 exist, so two go. Old takes its
    // child along.
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider"}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    // The signal carries the lowered range 1 to 2, not the 1 to 5 of the call. A range past the
    // end would upset the views.
    EXPECT_EQ(removed[0][2].toInt(), 2);
}

struct RowsRefusal
{
    const char *name;
    std::list<std::string> parent; // empty: the invalid index
    int row;
    int count;
};

class EntryModelRowsRefusalTest : public EntryModelTest, public ::testing::WithParamInterface<RowsRefusal>
{
protected:
    // Indexes belong to the model that made them. This one is from the fixture's model and may not
    // be handed to another model over the same tree.
    QModelIndex parentIndex() { return GetParam().parent.empty() ? QModelIndex() : indexOf(GetParam().parent); }
};

TEST_P(EntryModelRowsRefusalTest, RemoveAndTakeRefuse)
{
    const auto before = serializedBytes(*root);
    EXPECT_FALSE(model.removeRows(GetParam().row, GetParam().count, parentIndex()));
    // A refused take is told from a successful one by the empty list, as there is no other result.
    EXPECT_TRUE(model.takeEntries(GetParam().row, GetParam().count, parentIndex()).empty());
    EXPECT_EQ(serializedBytes(*root), before);
}

TEST_P(EntryModelRowsRefusalTest, RemoveRefusesThroughTheUndoStackToo)
{
    QUndoStack stack;
    // A second model over the same tree. The fixture's model hears nothing of edits made here, so
    // it serves for looking up entries only.
    EntryModel stacked(&stack, nullptr);
    stacked.setRootEntry(root.get());
    const auto before = serializedBytes(*root);
    // The entry pointer is shared by both models, but the index must come from the one that is
    // called.
    const auto parent = GetParam().parent.empty() ? QModelIndex() : stacked.index(entry(GetParam().parent));
    EXPECT_FALSE(stacked.removeRows(GetParam().row, GetParam().count, parent));
    // The failed command stays on the stack, and undoing it changes nothing.
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    // Undoing must not put back rows that were never removed.
    EXPECT_EQ(serializedBytes(*root), before);
}

// The count may reach past the end but the first row may not: Mail has the rows 0 to 2, so row 3
// is refused even for a single row.
INSTANTIATE_TEST_SUITE_P(Cases, EntryModelRowsRefusalTest,
                         ::testing::Values(RowsRefusal{"InvalidParent", {}, 0, 1},
                                           RowsRefusal{"Account", {"accounts", "Mail", "Work"}, 0, 1},
                                           RowsRefusal{"NoRows", {"accounts", "Mail"}, 0, 0},
                                           RowsRefusal{"NegativeRow", {"accounts", "Mail"}, -1, 1},
                                           RowsRefusal{"RowPastTheEnd", {"accounts", "Mail"}, 3, 1}),
                         Testing::caseName);

TEST_F(EntryModelTest, InsertRefusals)
{
    const auto before = serializedBytes(*root);
    EXPECT_FALSE(model.insertRows(0, 1, QModelIndex()));
    EXPECT_FALSE(model.insertRows(0, 1, indexOf({"accounts", "Mail", "Work"})));
    EXPECT_FALSE(model.insertRows(0, 0, indexOf({"accounts", "Mail"})));
    EntryModel::EntryList entries;
    entries.push_back(std::make_unique<Io::AccountEntry>("new"));
    EXPECT_FALSE(model.insertEntries(0, QModelIndex(), entries));
    EXPECT_FALSE(model.insertEntries(0, indexOf({"accounts", "Mail", "Work"}), entries));
    // A refused insertion leaves the list as it was, so the caller still owns the entry.
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(serializedBytes(*root), before);

    EntryModel::EntryList none;
    // With nothing to insert even the invalid parent is accepted, the same one that was refused
    // with an entry in the list.
    EXPECT_TRUE(model.insertEntries(0, QModelIndex(), none));
}

TEST_F(EntryModelTest, TakenEntriesAreDetachedAndGoBackWhereTheyWere)
{
    // Called before the tester is attached, because it changes the tree behind the model and
    // resets it.
    const auto category = letters();
    auto &letters = *static_cast<Io::NodeEntry *>(model.entry(category));
    GuiTesting::ModelTester tester(&model);
    auto taken = model.takeEntries(1, 2, category);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->label(), "B");
    EXPECT_EQ(taken[1]->label(), "C");
    // Taken entries have no parent and so no index: the list is their sole owner until they are
    // inserted again.
    EXPECT_EQ(taken[0]->parent(), nullptr);
    EXPECT_EQ(taken[0]->index(), -1);
    EXPECT_EQ(childLabels(letters), (Labels{"A", "D", "E"}));
    EXPECT_TRUE(model.insertEntries(1, category, taken));
    // The list is passed by reference and emptied on success, since the tree owns the entries from
    // then on.
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(childLabels(letters), (Labels{"A", "B", "C", "D", "E"}));
}

struct Move
{
    const char *name;
    int sourceRow;
    int count;
    // Counted as the rows are before the move, with the moved ones still in place. Moving row 0 to
    // 3 puts A before D, so A ends up at row 2, not 3.
    int destinationChild;
    Labels expected; // empty: refused
};

class EntryModelMoveTest : public EntryModelTest, public ::testing::WithParamInterface<Move>
{};

// A refused move is checked as closely as a successful one: the order must be the original one.
TEST_P(EntryModelMoveTest, WithinOneCategory)
{
    const auto category = letters();
    GuiTesting::ModelTester tester(&model);
    const auto &move = GetParam();
    const auto moved = model.moveRows(category, move.sourceRow, move.count, category, move.destinationChild);
    const auto &letters = *static_cast<Io::NodeEntry *>(model.entry(category));
    if (move.expected.empty()) {
        EXPECT_FALSE(moved);
        EXPECT_EQ(childLabels(letters), (Labels{"A", "B", "C", "D", "E"}));
    } else {
        EXPECT_TRUE(moved);
        EXPECT_EQ(childLabels(letters), move.expected);
    }
}

TEST_P(EntryModelMoveTest, WithinOneCategoryThroughTheUndoStack)
{
    const auto category = letters();
    QUndoStack stack;
    EntryModel stacked(&stack, nullptr);
    stacked.setRootEntry(root.get());
    GuiTesting::ModelTester tester(&stacked);
    const auto &move = GetParam();
    // The index is translated by way of the entry pointer, because the category index belongs to
    // the fixture's model.
    const auto parent = stacked.index(model.entry(category));
    const auto moved = stacked.moveRows(parent, move.sourceRow, move.count, parent, move.destinationChild);
    const auto &letters = *static_cast<Io::NodeEntry *>(stacked.entry(parent));
    // A move of no rows is a command that does nothing and reports success.
    EXPECT_EQ(moved, !move.expected.empty() || move.count == 0);
    EXPECT_EQ(childLabels(letters), (move.expected.empty() ? Labels{"A", "B", "C", "D", "E"} : move.expected));
    // One command is pushed whether the move was done, did nothing or was refused.
    EXPECT_EQ(stack.count(), 1);
    // The order must come back for a real move and stay as it is for a refused one, so the same
    // check serves both.
    stack.undo();
    EXPECT_EQ(childLabels(letters), (Labels{"A", "B", "C", "D", "E"}));
}

// With A to E, a destination of 5 means the end and 6 is too far. Row 1 to 1 or to 2 would leave B
// where it is, and Qt allows no move into its own range. Rows 4 and 5 are asked for in PastTheEnd,
// and unlike in a removal the count is not lowered: the move is refused.
INSTANTIATE_TEST_SUITE_P(Moves, EntryModelMoveTest,
                         ::testing::Values(Move{"FirstBeforeFourth", 0, 1, 3, {"B", "C", "A", "D", "E"}},
                                           Move{"ThirdToTheFront", 2, 1, 0, {"C", "A", "B", "D", "E"}},
                                           Move{"TwoBeforeTheLast", 0, 2, 4, {"C", "D", "A", "B", "E"}},
                                           Move{"TwoToTheEnd", 0, 2, 5, {"C", "D", "E", "A", "B"}},
                                           Move{"LastToTheFront", 4, 1, 0, {"E", "A", "B", "C", "D"}},
                                           Move{"OntoItself", 1, 1, 1, {}}, Move{"BeforeItsSuccessor", 1, 1, 2, {}},
                                           Move{"NoRows", 1, 0, 3, {}}, Move{"NegativeRow", -1, 1, 3, {}},
                                           Move{"PastTheEnd", 4, 2, 0, {}}, Move{"DestinationPastTheEnd", 0, 1, 6, {}},
                                           Move{"NegativeDestination", 1, 1, -1, {}}),
                         Testing::caseName);

TEST_F(EntryModelTest, MovesBetweenCategoriesMakeLabelsUnique)
{
    GuiTesting::ModelTester tester(&model);
    new Io::AccountEntry("Work", &node({"accounts", "Bank"}));
    // Work was added to Bank directly. The reset drops the root, so setting the same root again
    // makes the model read the tree afresh.
    model.reset();
    model.setRootEntry(root.get());
    QSignalSpy changed(&model, &EntryModel::dataChanged);
    EXPECT_TRUE(model.moveRows(indexOf({"accounts", "Mail"}), 1, 2, indexOf({"accounts", "Bank"}), 1));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Provider"}));
    // Work and Old go in at row 1, before the Work that Bank has already. The arriving entry is
    // renamed, the resident one keeps its label.
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "Work 2", "Old", "Work"}));
    EXPECT_EQ(entry({"accounts", "Bank", "Old", "x"})->type(), Io::EntryType::Account);
    // The view learns of the label that changed.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), indexOf({"accounts", "Bank", "Work 2"}));
}

TEST_F(EntryModelTest, RefusesToMoveACategoryIntoItselfOrBelowItself)
{
    const auto before = serializedBytes(*root);
    const auto rootIndex = indexOf({"accounts"});
    const auto mail = indexOf({"accounts", "Mail"});
    EXPECT_FALSE(model.moveRows(rootIndex, 0, 1, mail, 0));
    // The two rows are Mail and Bank, and the target lies below Mail. Bank alone could go there,
    // but the range is refused as a whole.
    EXPECT_FALSE(model.moveRows(rootIndex, 0, 2, indexOf({"accounts", "Mail", "Old"}), 0));
    // The invalid parent stands for the level of the root, which can neither be moved away nor get
    // a sibling.
    EXPECT_FALSE(model.moveRows(QModelIndex(), 0, 1, mail, 0));
    EXPECT_FALSE(model.moveRows(mail, 0, 1, QModelIndex(), 0));
    EXPECT_FALSE(model.moveRows(mail, 0, 1, indexOf({"accounts", "Mail", "Work"}), 0));
    EXPECT_FALSE(model.moveRows(indexOf({"accounts", "Mail", "Work"}), 0, 1, mail, 0));
    EXPECT_EQ(serializedBytes(*root), before);
}

TEST_F(EntryModelTest, RefusalsThroughTheUndoStackAreFailedCommandsThatUndoNothing)
{
    QUndoStack stack;
    EntryModel stacked(&stack, nullptr);
    stacked.setRootEntry(root.get());
    const auto before = serializedBytes(*root);
    const auto rootIndex = stacked.index(root.get());
    const auto work = stacked.index(entry({"accounts", "Mail", "Work"}));
    EXPECT_FALSE(stacked.insertRows(0, 1, QModelIndex()));
    EXPECT_FALSE(stacked.insertRows(0, 1, work));
    EXPECT_FALSE(stacked.insertRows(0, 0, rootIndex));
    EXPECT_FALSE(stacked.moveRows(rootIndex, 0, 1, stacked.index(entry({"accounts", "Mail", "Old"})), 0));
    EXPECT_FALSE(stacked.setData(work, true, QtGui::DefaultExpandedRole));
    EXPECT_FALSE(stacked.setData(rootIndex, stacked.data(work, QtGui::SerializedRole), QtGui::SerializedRole));
    EXPECT_FALSE(stacked.setData(work, QStringLiteral("x"), Qt::ToolTipRole));
    // Only column 0 holds the label, with a stack as without one.
    EXPECT_FALSE(stacked.setData(work.siblingAtColumn(1), QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(stacked.setData(work.siblingAtColumn(1), QStringLiteral("x"), Qt::EditRole));
    // Each of the nine refused calls above has left a command behind, so a caller can't tell from
    // the count that something changed.
    EXPECT_EQ(stack.count(), 9);
    EXPECT_EQ(serializedBytes(*root), before);
    // A failed command must remember that it did nothing. One that tried to remove its row or
    // restore its label on undo would damage the tree here.
    while (stack.canUndo()) {
        stack.undo();
    }
    EXPECT_EQ(serializedBytes(*root), before);
}

TEST_F(EntryModelTest, MimeDataHoldsLabelPathsAndTheLabelsAsText)
{
    std::unique_ptr<QMimeData> data(model.mimeData({indexOf({"accounts", "Mail", "Provider"})}));
    ASSERT_NE(data, nullptr);
    const auto paths = data->data(QStringLiteral("application/x-entrymodelpathlistmove"));
    // Four bytes for the number of labels, then for each label four bytes of length and two per
    // character: 4 + (4 + 16) + (4 + 8) + (4 + 16) = 56 for accounts, Mail and Provider.
    ASSERT_EQ(paths.size(), 56);
    // Three labels, then a length of 16 bytes, then the first two letters of accounts as
    // big-endian 16-bit units. Lengths count bytes, not characters.
    EXPECT_EQ(paths.left(12), QByteArray("\x00\x00\x00\x03\x00\x00\x00\x10\x00"
                                         "a\x00"
                                         "c",
                                         12));
    // The second length follows the count and the first label, at 4 + 20 = 24. The third one is 4
    // + 8 bytes further on, at 36.
    EXPECT_EQ(paths.mid(24, 4), QByteArray("\x00\x00\x00\x08", 4));
    EXPECT_EQ(paths.mid(36, 4), QByteArray("\x00\x00\x00\x10", 4));
    EXPECT_EQ(data->text(), QStringLiteral("Provider"));

    data.reset(
        model.mimeData({indexOf({"accounts", "Mail", "Provider"}), QModelIndex(), indexOf({"accounts", "Bank"})}));
    EXPECT_EQ(data->text(), QStringLiteral("Provider, Bank"));
    // The invalid index between the two is left out of both forms, and the order of the others is
    // kept.
    EXPECT_EQ(QtGui::readEntryPathList(data->data(QStringLiteral("application/x-entrymodelpathlistmove"))),
              (std::vector<QtGui::LabelPath>{{"accounts", "Mail", "Provider"}, {"accounts", "Bank"}}));
}

TEST(EntryPathList, WritesEmptyLabelsAsLengthZeroAndReadsTheNullMarkerAsEmpty)
{
    // The empty label is a length of zero with nothing after it. QDataStream writes a null QString
    // as the marker 0xFFFFFFFF instead, which is accepted on reading but not written for a label.
    EXPECT_EQ(QtGui::writeEntryPathList({{"r", ""}}),
              QByteArray("\x00\x00\x00\x02\x00\x00\x00\x02\x00r\x00\x00\x00\x00", 14));
    const QByteArray nullLabel("\x00\x00\x00\x01\xFF\xFF\xFF\xFF", 8);
    EXPECT_EQ(QtGui::readEntryPathList(nullLabel), (std::vector<QtGui::LabelPath>{{""}}));
    // The second label is one character that takes two 16-bit units, so the round trip also covers
    // surrogate pairs.
    const QtGui::LabelPath unicode{"\xC3\x9C", "\xF0\x9F\x94\x91"};
    EXPECT_EQ(QtGui::readEntryPathList(QtGui::writeEntryPathList({unicode})), std::vector<QtGui::LabelPath>{unicode});
}

TEST(EntryPathList, StopsAtARecordThatCannotBeWhole)
{
    // A whole record goes before each broken one, to show that what was read up to there is kept.
    const auto good = QtGui::writeEntryPathList({{"a"}});
    struct Case
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"label count cut short", good + QByteArray("\x00\x00", 2)},
        {"label cut short", good + QByteArray("\x00\x00\x00\x01\x00\x00\x00\x08\x00a", 10)},
        {"negative label count", good + QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {"more labels than bytes", good + QByteArray("\x7F\xFF\xFF\xFF\x00\x00\x00\x00", 8)},
    };
    // The broken records claim more than they hold: 8 bytes of label with two left, or 0x7FFFFFFF
    // labels with four bytes left. The count has to be checked before it is used for a loop or an
    // allocation. 0xFFFFFFFF reads as -1.
    for (const auto &c : cases) {
        EXPECT_EQ(QtGui::readEntryPathList(c.data), (std::vector<QtGui::LabelPath>{{"a"}})) << c.name;
    }
}

TEST_F(EntryModelTest, DroppingMovesTheDraggedEntries)
{
    GuiTesting::ModelTester tester(&model);
    std::unique_ptr<QMimeData> data(
        model.mimeData({indexOf({"accounts", "Mail", "Provider"}), indexOf({"accounts", "Mail", "Old"})}));
    // Onto a category (row -1): appended. Every record goes to the row the drop named (here the end
    // as it was before the drop), one after another, so each lands before the one moved before it.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf({"accounts", "Bank"})));
    // Bank's end was row 1. Provider goes to row 1, then Old goes to row 1 too and pushes Provider
    // down. The drop reports false although it moved both: after a successful move drop a Qt view
    // removes the dragged rows itself.
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "Old", "Provider"}));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Work"}));

    // The data holds paths, and the first drop has changed those, so it is made anew.
    data.reset(model.mimeData({indexOf({"accounts", "Bank", "Provider"}), indexOf({"accounts", "Bank", "Old"})}));
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, 0, 0, indexOf({"accounts", "Mail"})));
    EXPECT_EQ(childLabels(node({"accounts", "Mail"})), (Labels{"Old", "Provider", "Work"}));
}

TEST_F(EntryModelTest, DroppingKeepsViewsRightWhenAnEarlierMoveShiftsTheDestination)
{
    GuiTesting::ModelTester tester(&model);
    auto *const mail = entry({"accounts", "Mail"});
    // Persistent indexes follow their entries through the signals the model sends. A move
    // announced with a wrong parent or row would leave them pointing elsewhere.
    const QPersistentModelIndex mailIndex(indexOf({"accounts", "Mail"}));
    const QPersistentModelIndex mailboxIndex(indexOf({"accounts", "Bank", "Mailbox"}));
    std::unique_ptr<QMimeData> data(
        model.mimeData({indexOf({"accounts", "Mail"}), indexOf({"accounts", "Bank", "Mailbox"})}));
    // Moving Mail into Bank makes Bank the root's first row, after the drop's parent index was made.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, 0, 0, indexOf({"accounts", "Bank"})));
    // Mail goes to row 0 of Bank, then Mailbox to row 0 before it. The second move starts from an
    // index of Bank made when it was the root's row 1, so the destination has to be found again
    // after the first.
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "Mail"}));
    EXPECT_EQ(model.entry(mailIndex), mail);
    EXPECT_EQ(mailIndex.row(), 1);
    EXPECT_EQ(mailboxIndex.row(), 0);
}

TEST_F(EntryModelTest, DropsThatMoveNothing)
{
    const auto before = serializedBytes(*root);
    const auto bank = indexOf({"accounts", "Bank"});
    std::unique_ptr<QMimeData> data(model.mimeData({indexOf({"accounts", "Mail", "Work"})}));
    // The data is good and the target takes drops, so the copy action alone is the reason for the
    // refusal.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::CopyAction, -1, 0, bank));

    QMimeData textOnly;
    textOnly.setText(QStringLiteral("Work"));
    EXPECT_FALSE(model.dropMimeData(&textOnly, Qt::MoveAction, -1, 0, bank));

    QMimeData otherRoot;
    // The first path has a label for the root that is not this tree's, the second names no entry
    // under the right root. Neither may stop the drop with an error.
    otherRoot.setData(QStringLiteral("application/x-entrymodelpathlistmove"),
                      QtGui::writeEntryPathList({{"other", "Mail", "Work"}, {"accounts", "Mail", "Nothing"}}));
    EXPECT_FALSE(model.dropMimeData(&otherRoot, Qt::MoveAction, -1, 0, bank));

    data.reset(model.mimeData({indexOf({"accounts"})}));
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, bank));

    // A category dropped into itself is passed over, the next record still moves.
    data.reset(model.mimeData({indexOf({"accounts", "Bank"}), indexOf({"accounts", "Mail", "Work"})}));
    // The result is false here as well, so it says nothing about whether a record was moved. The
    // labels have to be looked at.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, bank));
    EXPECT_EQ(childLabels(node({"accounts", "Bank"})), (Labels{"Mailbox", "Work"}));
    EXPECT_NE(serializedBytes(*root), before);
}

TEST_F(EntryModelTest, ANewRootClearsTheUndoStackAndTheSameRootChangesNothing)
{
    // Declared before the model that uses it, so it outlives that model.
    QUndoStack stack;
    EntryModel stacked(&stack, nullptr);
    stacked.setRootEntry(root.get());
    EXPECT_TRUE(stacked.setData(stacked.index(root.get()), QStringLiteral("renamed"), Qt::EditRole));
    ASSERT_EQ(stack.count(), 1);

    QSignalSpy resets(&stacked, &EntryModel::modelReset);
    stacked.setRootEntry(root.get());
    EXPECT_EQ(resets.size(), 0);
    // The recorded rename can still be undone, because the tree it belongs to is still the one
    // shown.
    EXPECT_EQ(stack.count(), 1);

    auto other = std::make_unique<Io::NodeEntry>("other");
    stacked.setRootEntry(other.get());
    EXPECT_EQ(resets.size(), 1);
    // The commands belong to the old tree, so undoing one after the change would act on entries
    // the model no longer shows.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stacked.rowCount(), 1);

    EXPECT_TRUE(stacked.setData(stacked.index(other.get()), QStringLiteral("x"), Qt::EditRole));
    // This lets go of the root as well as the commands. The model then holds no pointer to the
    // other tree, which is destroyed before it at the end of the test.
    stacked.reset();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stacked.rowCount(), 0);
    stacked.reset();
    // With no root there is nothing to drop, so a second reset tells the views nothing.
    EXPECT_EQ(resets.size(), 2);
}

// The names here are strings looked up at run time. A renamed property, slot or parameter type
// would still compile and would fail only in the code that uses it by name.
TEST_F(EntryModelTest, PropertiesAndInvokablesThroughTheMetaObject)
{
    EXPECT_EQ(model.property("rootEntry").value<Io::NodeEntry *>(), root.get());
    // setProperty returns true for a declared property alone. For an unknown name it would add a
    // dynamic one and return false.
    EXPECT_TRUE(model.setProperty("insertType", QVariant::fromValue(Io::EntryType::Account)));
    EXPECT_EQ(model.insertType(), Io::EntryType::Account);
    EXPECT_TRUE(QMetaObject::invokeMethod(&model, "setInsertTypeToNode"));
    EXPECT_EQ(model.insertType(), Io::EntryType::Node);
    EXPECT_NE(model.qt_metacast("StackSupport"), nullptr);
    // The base class that is not a QObject lies at an offset within the model, so the cast by name
    // must adjust the pointer and not just return the object's address.
    EXPECT_EQ(model.qt_metacast("StackSupport"), static_cast<QtGui::StackSupport *>(&model));
    EXPECT_STREQ(model.metaObject()->className(), "QtGui::EntryModel");
    const auto *const meta = model.metaObject();
    EXPECT_STREQ(meta->property(meta->indexOfProperty("rootEntry")).typeName(), "Io::NodeEntry*");
    EXPECT_STREQ(meta->property(meta->indexOfProperty("insertType")).typeName(), "Io::EntryType");
    // Signatures are looked up in their normalized form, without spaces and without const
    // references.
    EXPECT_GE(meta->indexOfSlot("reset()"), 0);
    EXPECT_GE(meta->indexOfMethod("entry(QModelIndex)"), 0);
    EXPECT_GE(meta->indexOfMethod("isNode(QModelIndex)"), 0);
    EXPECT_GE(meta->indexOfMethod("moveRows(QModelIndex,int,int,QModelIndex,int)"), 0);
    // The parent has a default argument, and Qt's moc lists such a method a second time without
    // it. That short form is what a call with two arguments finds.
    EXPECT_GE(meta->indexOfMethod("insertRows(int,int)"), 0);
}

} // namespace
