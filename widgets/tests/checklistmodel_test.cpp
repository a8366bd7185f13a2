/*
 * Checks a flat list model whose items carry an id, a label and a tick, from filling it through
 * ticking, editing and moving rows to saving and restoring it. Order and ticks are stored as an
 * array in the settings; restoring applies that array to items already in the model, so the tests
 * call setItems() before restore(). Where a test attaches a model tester in fatal mode, an
 * inconsistent row operation or signal aborts the run. The fixture gives each test its own INI
 * file in a temporary directory.
 */
#include "widgets/checklistmodel.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Feldspar::ChecklistItem;
using Feldspar::ChecklistModel;

// Labels made from the id, as a derived model supplies them.
class LabelledModel : public ChecklistModel
{
public:
    QString labelFor(const QVariant &id) const override
    {
        // An id that starts with "x" has no label: "b" gives "Label b", "x1" gives a null string.
        // That lets a test reach both cases of a changed id.
        return id.toString().startsWith(QLatin1Char('x')) ? QString() : QStringLiteral("Label ") + id.toString();
    }
};

QList<ChecklistItem> items(const QStringList &ids)
{
    QList<ChecklistItem> list;
    for (const QString &id : ids) {
        // The label is the id in upper case, so it can be told apart both from the id and from the
        // "Label ..." texts of the derived model.
        list.append(ChecklistItem{id, id.toUpper(), Qt::Unchecked});
    }
    return list;
}

QStringList idsOf(const ChecklistModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Reads the ids through the model's public interface, so the result is the order a view
        // would see.
        ids.append(model.data(model.index(row), ChecklistModel::IdRole).toString());
    }
    return ids;
}

class ChecklistModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands in SetUp() and not in a constructor because a fatal failure here makes gtest skip
        // the test body.
        ASSERT_TRUE(m_dir.isValid());
        // An explicit file and format keep the test away from the settings of the user who runs
        // it.
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    }

    // Writes an array whose elements are (id, selected); a null selected leaves the key out.
    void writeArray(const QList<std::pair<QVariant, QVariant>> &elements)
    {
        m_settings->beginWriteArray(QStringLiteral("list"), static_cast<int>(elements.size()));
        for (int i = 0; i < elements.size(); ++i) {
            m_settings->setArrayIndex(i);
            m_settings->setValue(QStringLiteral("id"), elements.at(i).first);
            // A missing key is a different case from a stored false, and restore() treats the two
            // differently.
            if (!elements.at(i).second.isNull()) {
                m_settings->setValue(QStringLiteral("selected"), elements.at(i).second);
            }
        }
        m_settings->endArray();
    }

    QTemporaryDir m_dir;
    // Declared after the directory and therefore destroyed before it: QSettings writes pending
    // changes when it is destroyed, and the directory must still exist then.
    std::unique_ptr<QSettings> m_settings;
};

TEST_F(ChecklistModelTest, ItemsShowLabelIdAndCheckState)
{
    LabelledModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({ChecklistItem{QStringLiteral("a"), QStringLiteral("Own"), Qt::Checked},
                    ChecklistItem{QStringLiteral("b"), QString(), Qt::Unchecked}});
    ASSERT_EQ(model.rowCount(), 2);
    // An item has no children; only the invalid root index has rows.
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Own"));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("Label b"));
    // 2 is the value of Qt::Checked and 0 that of Qt::Unchecked.
    EXPECT_EQ(model.data(model.index(0), Qt::CheckStateRole), QVariant(2));
    EXPECT_EQ(model.data(model.index(1), Qt::CheckStateRole), QVariant(0));
    EXPECT_EQ(model.data(model.index(0), ChecklistModel::IdRole).toString(), QStringLiteral("a"));
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.checkedIds(), QVariantList{QStringLiteral("a")});
}

TEST_F(ChecklistModelTest, FlagsAllowCheckingAndMovingButNotEditing)
{
    ChecklistModel model;
    model.setItems(items({"a"}));
    EXPECT_EQ(model.flags(model.index(0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren |
                                               Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable);
    // Only the root accepts drops. A dragged item can thus land between rows but not on another
    // item, where it would replace that item's data.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    ChecklistModel other;
    other.setItems(items({"a", "b"}));
    // An index from another model, whose row 1 does not exist here, is treated like an invalid
    // one.
    EXPECT_EQ(model.flags(other.index(1)), Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);
}

TEST_F(ChecklistModelTest, SetCheckedRefusesRowsOutsideTheList)
{
    ChecklistModel model;
    model.setItems(items({"a", "b"}));
    QSignalSpy changed(&model, &ChecklistModel::dataChanged);
    // With two items the valid rows are 0 and 1, so -1 and 2 lie just outside on either side. A
    // refused call must not emit a change either.
    EXPECT_FALSE(model.setChecked(-1, true));
    EXPECT_FALSE(model.setChecked(2, true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(model.setChecked(1, true));
    ASSERT_EQ(changed.count(), 1);
    // The third argument of dataChanged lists the changed roles; only the tick may be named here.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::CheckStateRole});
    EXPECT_EQ(model.checkedIds(), QVariantList{QStringLiteral("b")});
}

TEST_F(ChecklistModelTest, ApplyCheckedIdsTicksExactlyThose)
{
    ChecklistModel model;
    model.setItems(items({"a", "b", "c"}));
    model.setChecked(0, true);
    // Item "a" loses its tick because it is not listed, and the unknown "zz" is ignored. The ids
    // come back in row order, b then c, not in the order given.
    model.applyCheckedIds({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("zz")});
    EXPECT_EQ(model.checkedIds(), (QVariantList{QStringLiteral("b"), QStringLiteral("c")}));
    model.applyCheckedIds({});
    EXPECT_TRUE(model.checkedIds().isEmpty());

    ChecklistModel empty;
    QSignalSpy changed(&empty, &ChecklistModel::dataChanged);
    // An empty model has no first and last index to name in the signal, so none may be emitted.
    empty.applyCheckedIds({QStringLiteral("a")});
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ChecklistModelTest, SetDataByRole)
{
    LabelledModel model;
    model.setItems(items({"a"}));
    const QModelIndex index = model.index(0);
    QSignalSpy changed(&model, &ChecklistModel::dataChanged);

    EXPECT_TRUE(model.setData(index, 2, Qt::CheckStateRole));
    EXPECT_EQ(model.data(index, Qt::CheckStateRole), QVariant(2));
    // Text that is no number and numbers outside Qt::CheckState (0 to 2) are refused, and the
    // previous state stays.
    EXPECT_FALSE(model.setData(index, QStringLiteral("not a number"), Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(index, 7, Qt::CheckStateRole));
    EXPECT_EQ(model.data(index, Qt::CheckStateRole), QVariant(2));

    // An id with a label relabels the item; one without keeps the label.
    EXPECT_TRUE(model.setData(index, QStringLiteral("b"), ChecklistModel::IdRole));
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), QStringLiteral("Label b"));
    // Changing the id also changed the label, so both roles are announced. For "x1" below the
    // label stays, and only the id role is.
    EXPECT_EQ(changed.last().at(2).value<QList<int>>(), (QList<int>{ChecklistModel::IdRole, Qt::DisplayRole}));
    EXPECT_TRUE(model.setData(index, QStringLiteral("x1"), ChecklistModel::IdRole));
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), QStringLiteral("Label b"));
    EXPECT_EQ(model.data(index, ChecklistModel::IdRole).toString(), QStringLiteral("x1"));
    EXPECT_EQ(changed.last().at(2).value<QList<int>>(), QList<int>{ChecklistModel::IdRole});

    EXPECT_TRUE(model.setData(index, QStringLiteral("Shown"), Qt::DisplayRole));
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(), QStringLiteral("Shown"));
    // Roles the model does not store are refused, and so is any change through an invalid index.
    EXPECT_FALSE(model.setData(index, QStringLiteral("tip"), Qt::ToolTipRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 2, Qt::CheckStateRole));
}

TEST_F(ChecklistModelTest, InsertAndRemoveRowsWithinBounds)
{
    ChecklistModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(items({"a", "b", "c", "d"}));
    // With four rows, 4 is the last valid place to insert, which appends; 5 lies beyond the end. A
    // count of zero and a valid parent are refused too.
    EXPECT_FALSE(model.insertRows(5, 1));
    EXPECT_FALSE(model.insertRows(-1, 1));
    EXPECT_FALSE(model.insertRows(0, 0));
    EXPECT_FALSE(model.insertRows(0, 1, model.index(0)));
    EXPECT_TRUE(model.insertRows(4, 2));
    EXPECT_EQ(model.rowCount(), 6);
    // Inserted rows are blank, with a null id and no tick, until data is set on them.
    EXPECT_TRUE(model.data(model.index(4), ChecklistModel::IdRole).isNull());
    EXPECT_EQ(model.data(model.index(5), Qt::CheckStateRole), QVariant(0));
    EXPECT_TRUE(model.removeRows(4, 2));

    // Rows 3 and 4 are asked for, but 3 is the last one. The request is refused as a whole, and
    // row 3 stays.
    EXPECT_FALSE(model.removeRows(3, 2));
    EXPECT_FALSE(model.removeRows(-1, 1));
    EXPECT_FALSE(model.removeRows(0, 0));
    EXPECT_TRUE(model.removeRows(1, 2));
    EXPECT_EQ(idsOf(model), (QStringList{"a", "d"}));
    EXPECT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ChecklistModelTest, DragAndDropThroughTheModelMovesAnItemWithItsState)
{
    ChecklistModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(items({"a", "b", "c"}));
    model.setChecked(0, true);

    // What a view does for an internal move of row 0 to the end: encode, drop, remove the source.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.index(0)}));
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(model.canDropMimeData(mime.get(), Qt::MoveAction, 3, 0, QModelIndex()));
    // Row 3 is the end of the list, so the drop makes it a, b, c, a for a moment. Removing row 0
    // then leaves b, c, a. The id thus occurs twice in between, which the model has to tolerate.
    ASSERT_TRUE(model.dropMimeData(mime.get(), Qt::MoveAction, 3, 0, QModelIndex()));
    ASSERT_TRUE(model.removeRows(0, 1));

    EXPECT_EQ(idsOf(model), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("A"));
    // Label and tick have to travel in the mime data together with the id, because the source row
    // is gone by now.
    EXPECT_EQ(model.data(model.index(2), Qt::CheckStateRole), QVariant(2));
    EXPECT_EQ(model.checkedIds(), QVariantList{QStringLiteral("a")});
}

TEST_F(ChecklistModelTest, SaveWritesOrderAndTicks)
{
    ChecklistModel model;
    model.setItems(items({"a", "b", "c"}));
    model.setChecked(1, true);
    model.save(*m_settings, QStringLiteral("list"));

    // beginReadArray() returns the stored size, so this also checks that one element was written
    // for each item, ticked or not.
    ASSERT_EQ(m_settings->beginReadArray(QStringLiteral("list")), 3);
    const bool expected[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        m_settings->setArrayIndex(i);
        EXPECT_EQ(m_settings->value(QStringLiteral("id")).toString(), QString(QChar(u'a' + i)));
        EXPECT_EQ(m_settings->value(QStringLiteral("selected")).toBool(), expected[i]) << i;
    }
    m_settings->endArray();
}

TEST_F(ChecklistModelTest, SaveAndRestoreRoundTripThroughTheFile)
{
    ChecklistModel model;
    model.setItems(items({"a", "b", "c"}));
    model.setChecked(2, true);
    model.save(*m_settings, QStringLiteral("list"));
    // Writes the pending changes to the file, so that a second QSettings object can read them from
    // there.
    m_settings->sync();

    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    ChecklistModel restored;
    // Starts in the opposite order and without ticks, so the expected result can only come from
    // the file.
    restored.setItems(items({"c", "b", "a"}));
    restored.restore(reread, QStringLiteral("list"));
    EXPECT_EQ(idsOf(restored), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(restored.checkedIds(), QVariantList{QStringLiteral("c")});
}

TEST_F(ChecklistModelTest, RestoreReordersSkipsUnknownAndDuplicateIdsAndKeepsTheRest)
{
    LabelledModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({ChecklistItem{QStringLiteral("a"), QStringLiteral("A"), Qt::Unchecked},
                    ChecklistItem{QStringLiteral("b"), QStringLiteral("B"), Qt::Checked},
                    ChecklistItem{QStringLiteral("c"), QStringLiteral("C"), Qt::Unchecked},
                    ChecklistItem{QStringLiteral("d"), QStringLiteral("D"), Qt::Checked},
                    ChecklistItem{QStringLiteral("e"), QStringLiteral("E"), Qt::Unchecked}});
    writeArray({
        {QStringLiteral("c"), true},
        {QStringLiteral("unknown"), true},
        {QStringLiteral("a"), false},
        {QStringLiteral("c"), false},      // listed twice: the first one counts
        {QStringLiteral("d"), QVariant()}, // no "selected": not restored
        {QVariant(), true},
    });
    QSignalSpy reset(&model, &ChecklistModel::modelReset);
    model.restore(*m_settings, QStringLiteral("list"));
    // The whole restore is announced as a single model reset, not as separate row moves.
    EXPECT_EQ(reset.count(), 1);

    // The array yields c and a: the unknown id, the second c, d without its "selected" key and the
    // null id are all skipped. The items not restored follow in their previous order b, d, e.
    EXPECT_EQ(idsOf(model), (QStringList{"c", "a", "b", "d", "e"}));
    // Restored items take their labels from labelFor, the others keep theirs with their state.
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Label c"));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("Label a"));
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("B"));
    EXPECT_EQ(model.data(model.index(3), Qt::DisplayRole).toString(), QStringLiteral("D"));
    // Item c takes its tick from the first of its two entries, although it started unticked. Items
    // b and d were not restored and keep the ticks they were given at the start.
    EXPECT_EQ(model.checkedIds(), (QVariantList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("d")}));
}

TEST_F(ChecklistModelTest, RestoreWithoutLabelForLeavesRestoredLabelsEmpty)
{
    ChecklistModel model;
    model.setItems(items({"a", "b"}));
    writeArray({{QStringLiteral("b"), true}});
    model.restore(*m_settings, QStringLiteral("list"));
    EXPECT_EQ(idsOf(model), (QStringList{"b", "a"}));
    // The plain model supplies no label for an id, so the restored item loses its "B", while the
    // item that was not in the array keeps its "A".
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("A"));

    // A missing array keeps the order.
    model.restore(*m_settings, QStringLiteral("other"));
    // With nothing to restore, all items count as the rest and keep their places. The order b, a
    // is the result of the first restore, not that of setItems().
    EXPECT_EQ(idsOf(model), (QStringList{"b", "a"}));
}

} // namespace
