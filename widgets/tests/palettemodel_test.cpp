/*
 * Exercises an editable table model that shows a QPalette with one row per colour role, a first
 * column for the role itself and one column for each of three colour groups. Tests build a palette
 * with distinctPalette, load it through setPalette together with a parent palette, edit a cell
 * with setData and then compare model.palette() and the emitted signals with values worked out by
 * hand. The role's enum value doubles as its row number throughout. Signal spies are attached
 * before or after setPalette depending on whether the load itself is under test.
 */
#include "widgets/palettemodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Feldspar::PaletteModel;

// In the order of the model's columns, so groups[g] belongs in column g + 1. This is not the
// numeric order of the enum, where Disabled comes before Inactive, so an index into this array
// must not be cast to a ColorGroup.
constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// A palette whose 63 brushes all differ, and whose roles are all set.
QPalette distinctPalette(int seed)
{
    QPalette palette;
    for (int role = 0; role < PaletteModel::RoleCount; ++role) {
        for (int g = 0; g < 3; ++g) {
            // Red carries the seed, green the role and blue the group: Button (role 1) in Inactive
            // with seed 7 becomes (7, 10, 100). The largest values are 200 for green and 200 for
            // blue, which stays inside the 0 to 255 that QColor accepts.
            palette.setColor(groups[g], static_cast<QPalette::ColorRole>(role), QColor(seed, role * 10, g * 100));
        }
    }
    return palette;
}

// Reads through index() and data() as a view would. A cell without a brush gives an invalid
// variant, which qvariant_cast turns into a default QBrush, so a wrong column shows up as a
// mismatch and not as an error.
QBrush brushAt(const PaletteModel &model, int row, int column)
{
    return qvariant_cast<QBrush>(model.data(model.index(row, column), PaletteModel::BrushRole));
}

TEST(PaletteModel, ListsTheTwentyOneRolesByName)
{
    PaletteModel model;
    ASSERT_EQ(model.rowCount(), 21);
    EXPECT_EQ(model.columnCount(), 4);
    // Follows the enum values of QPalette::ColorRole, because row and role are the same number.
    // That is why NoRole has a row of its own, 17, between AlternateBase and ToolTipBase.
    const QStringList names{
        "WindowText", "Button",      "Light",         "Midlight", "Dark",        "Mid",         "Text",
        "BrightText", "ButtonText",  "Base",          "Window",   "Shadow",      "Highlight",   "HighlightedText",
        "Link",       "LinkVisited", "AlternateBase", "NoRole",   "ToolTipBase", "ToolTipText", "PlaceholderText"};
    for (int row = 0; row < 21; ++row) {
        EXPECT_EQ(model.data(model.index(row, 0), Qt::DisplayRole).toString(), names.at(row)) << row;
    }
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Color Role"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Active"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Inactive"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Disabled"));
    // Titles exist for the horizontal header in the display role, which is the default role of
    // headerData; a vertical header or another item role gets an invalid variant.
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.property("colorRole").value<QPalette::ColorRole>(), QPalette::NoRole);
}

TEST(PaletteModel, OutsideTheTableThereIsNoDataAndTheRootIsOnlyEnabled)
{
    PaletteModel model;
    // Row 21 and column 4 are each one past the end. The two checks after them stay inside the
    // table but ask for the wrong kind of data: column 0 has no brush, and the group columns have
    // no display text.
    EXPECT_FALSE(model.data(model.index(21, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 4), PaletteModel::BrushRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), PaletteModel::BrushRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
    // The comparison is exact, so a cell is editable and enabled but not selectable.
    EXPECT_EQ(model.flags(model.index(3, 2)), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    // Three refused writes: no cell at all, a brush under the edit role, and a brush for the role
    // column. Each must return false.
    EXPECT_FALSE(model.setData(QModelIndex(), QBrush(Qt::red), PaletteModel::BrushRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), QBrush(Qt::red), Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QBrush(Qt::red), PaletteModel::BrushRole));
}

TEST(PaletteModel, MapsColumnsToGroups)
{
    PaletteModel model;
    EXPECT_EQ(model.columnToGroup(1), QPalette::Active);
    EXPECT_EQ(model.columnToGroup(2), QPalette::Inactive);
    EXPECT_EQ(model.columnToGroup(3), QPalette::Disabled);
    // Column 0 belongs to no group, yet the answer is Disabled. The two mappings are therefore
    // inverse for columns 1 to 3 but not for 0, which would come back as 3.
    EXPECT_EQ(model.columnToGroup(0), QPalette::Disabled);
    EXPECT_EQ(model.groupToColumn(QPalette::Active), 1);
    EXPECT_EQ(model.groupToColumn(QPalette::Inactive), 2);
    EXPECT_EQ(model.groupToColumn(QPalette::Disabled), 3);
}

TEST(PaletteModel, ShowsEveryBrushOfEveryGroup)
{
    PaletteModel model;
    // Attached before the load, since the signal sent by setPalette is what gets checked: a single
    // dataChanged from the first cell to the last.
    QSignalSpy changed(&model, &PaletteModel::dataChanged);
    const QPalette palette = distinctPalette(7);
    model.setPalette(palette, QPalette());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(20, 3));
    for (int role = 0; role < 21; ++role) {
        for (const QPalette::ColorGroup group : groups) {
            EXPECT_EQ(brushAt(model, role, model.groupToColumn(group)),
                      palette.brush(group, static_cast<QPalette::ColorRole>(role)))
                << "role " << role << " group " << group;
        }
        // Under the edit role the first column tells whether the role is set. It is true in each
        // row because distinctPalette assigned every role.
        EXPECT_TRUE(model.data(model.index(role, 0), Qt::EditRole).toBool());
    }
    EXPECT_EQ(model.palette(), palette);
}

// One edit of an Active brush and its expected effects. The new brush must also reach the Disabled
// brushes of the roles in disabledChanged, and the two rows bound the reported dataChanged range.
// The name becomes part of the test name, so it has to consist of letters, digits or underscores.
struct ComputeCase
{
    const char *name;
    QPalette::ColorRole role;
    QList<QPalette::ColorRole> disabledChanged;
    int firstChangedRow;
    int lastChangedRow;
};

class PaletteModelCompute : public ::testing::TestWithParam<ComputeCase>
{};

TEST_P(PaletteModelCompute, ActiveBrushSetsInactiveAndTheDisabledRolesOfItsRule)
{
    const ComputeCase &c = GetParam();
    // Relies on the mode a new model starts in, where the other groups are computed from Active;
    // the detail mode test further down has to switch this off.
    PaletteModel model;
    const QPalette before = distinctPalette(1);
    model.setPalette(before, QPalette());
    // The spies come after setPalette, so the counts of 1 below refer to the edit alone.
    QSignalSpy paletteChanged(&model, &PaletteModel::paletteChanged);
    QSignalSpy dataChanged(&model, &PaletteModel::dataChanged);

    // Red is 250 here and 1 throughout the starting palette, so this brush cannot be mistaken for
    // one that was already there.
    const QBrush brush(QColor(250, 240, 230));
    ASSERT_TRUE(model.setData(model.index(c.role, 1), brush, PaletteModel::BrushRole));

    const QPalette after = model.palette();
    EXPECT_EQ(after.brush(QPalette::Active, c.role), brush);
    EXPECT_EQ(after.brush(QPalette::Inactive, c.role), brush);
    for (int role = 0; role < 21; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // A role missing from the list must keep its old Disabled brush, even the edited one:
        // after editing Text, Disabled Text is still (1, 60, 200).
        const QBrush expected = c.disabledChanged.contains(r) ? brush : before.brush(QPalette::Disabled, r);
        EXPECT_EQ(after.brush(QPalette::Disabled, r), expected) << "disabled role " << role;
        if (r != c.role) {
            EXPECT_EQ(after.brush(QPalette::Active, r), before.brush(QPalette::Active, r)) << "active role " << role;
            EXPECT_EQ(after.brush(QPalette::Inactive, r), before.brush(QPalette::Inactive, r)) << role;
        }
    }
    ASSERT_EQ(paletteChanged.count(), 1);
    EXPECT_EQ(paletteChanged.at(0).at(0).value<QPalette>(), after);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged.at(0).at(0).toModelIndex(), model.index(c.firstChangedRow, 0));
    EXPECT_EQ(dataChanged.at(0).at(1).toModelIndex(), model.index(c.lastChangedRow, 3));
}

// The first five roles leave Disabled untouched and report their own row. Window also sets
// Disabled Base, so its range runs over rows 9 and 10. Dark sets Disabled brushes in rows 0, 4, 6
// and 8, and the whole table is reported.
INSTANTIATE_TEST_SUITE_P(
    Rules, PaletteModelCompute,
    ::testing::Values(ComputeCase{"WindowText", QPalette::WindowText, {}, 0, 0},
                      ComputeCase{"Text", QPalette::Text, {}, 6, 6},
                      ComputeCase{"ButtonText", QPalette::ButtonText, {}, 8, 8},
                      ComputeCase{"Base", QPalette::Base, {}, 9, 9},
                      ComputeCase{"Highlight", QPalette::Highlight, {}, 12, 12},
                      ComputeCase{"Dark",
                                  QPalette::Dark,
                                  {QPalette::WindowText, QPalette::Dark, QPalette::Text, QPalette::ButtonText},
                                  0,
                                  20},
                      ComputeCase{"Window", QPalette::Window, {QPalette::Base, QPalette::Window}, 9, 10},
                      ComputeCase{"Button", QPalette::Button, {QPalette::Button}, 1, 1},
                      ComputeCase{"PlaceholderText", QPalette::PlaceholderText, {QPalette::PlaceholderText}, 20, 20}),
    [](const ::testing::TestParamInfo<ComputeCase> &info) { return std::string(info.param.name); });

TEST(PaletteModel, InDetailModeABrushChangesOnlyItsGroup)
{
    for (const QPalette::ColorGroup group : groups) {
        PaletteModel model;
        // With computing off, an edit must stay in its own cell. Dark is a demanding choice, as
        // its rule touches the most roles in the other mode. A new model for each group keeps one
        // edit from showing up in the next comparison.
        model.setCompute(false);
        const QPalette before = distinctPalette(2);
        model.setPalette(before, QPalette());
        const QBrush brush(QColor(1, 2, 3));
        ASSERT_TRUE(
            model.setData(model.index(QPalette::Dark, model.groupToColumn(group)), brush, PaletteModel::BrushRole));
        QPalette expected = before;
        expected.setBrush(group, QPalette::Dark, brush);
        EXPECT_EQ(model.palette(), expected) << "group " << group;
    }
}

TEST(PaletteModel, RoleColumnSetsOrResetsTheRole)
{
    PaletteModel model;
    const QPalette parent = distinctPalette(9);
    QPalette palette = distinctPalette(3);
    // Takes Link's bit out of the resolve mask, so the role counts as unset although the palette
    // still holds its brushes.
    palette.setResolveMask(palette.resolveMask() & ~(QPalette::ResolveMask(1) << QPalette::Link));
    model.setPalette(palette, parent);
    EXPECT_FALSE(model.data(model.index(QPalette::Link, 0), Qt::EditRole).toBool());
    EXPECT_TRUE(model.data(model.index(QPalette::Mid, 0), Qt::EditRole).toBool());

    QSignalSpy paletteChanged(&model, &PaletteModel::paletteChanged);
    QSignalSpy dataChanged(&model, &PaletteModel::dataChanged);
    // Setting the role keeps the brush the palette already held, with seed 3, and does not take
    // the parent's, with seed 9.
    ASSERT_TRUE(model.setData(model.index(QPalette::Link, 0), true, Qt::EditRole));
    EXPECT_TRUE(model.data(model.index(QPalette::Link, 0), Qt::EditRole).toBool());
    EXPECT_EQ(model.palette().brush(QPalette::Active, QPalette::Link), palette.brush(QPalette::Active, QPalette::Link));

    // Resetting goes the other way: Mid takes the parent's brushes in all three groups, for
    // example (9, 50, 0) in place of (3, 50, 0) for Active.
    ASSERT_TRUE(model.setData(model.index(QPalette::Mid, 0), false, Qt::EditRole));
    EXPECT_FALSE(model.data(model.index(QPalette::Mid, 0), Qt::EditRole).toBool());
    for (const QPalette::ColorGroup group : groups) {
        EXPECT_EQ(model.palette().brush(group, QPalette::Mid), parent.brush(group, QPalette::Mid)) << group;
    }
    EXPECT_EQ(paletteChanged.count(), 2);
    ASSERT_EQ(dataChanged.count(), 2);
    // Entry 1 belongs to the second edit, the reset of Mid. Its range covers that one row across
    // all four columns, since the role column changes along with the brushes.
    EXPECT_EQ(dataChanged.at(1).at(0).toModelIndex(), model.index(QPalette::Mid, 0));
    EXPECT_EQ(dataChanged.at(1).at(1).toModelIndex(), model.index(QPalette::Mid, 3));
}

} // namespace
