/*
 * Drives the palette editor through its table, model and quick button, then checks the resulting
 * brushes and resolve masks. Rows of the table are colour roles; column 0 tells whether a role is
 * set, and columns 1 to 3 hold the Active, Inactive and Disabled brushes. In compute mode only the
 * Active brush column is shown and an edit there spreads to other groups, while detail mode shows
 * the three and edits them singly. Tests of the modal editPalette() queue their answer first,
 * because the call blocks until a button closes the dialog; the others work on an editor of their
 * own.
 */
#include "widgets/paletteeditor.h"

#include "widgets/brusheditor.h"
#include "widgets/colorbutton.h"
#include "widgets/palettemodel.h"
#include "widgets/roleeditor.h"

#include "testing/casename.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using Feldspar::PaletteEditor;
using Feldspar::PaletteModel;

// Listed in the order of the table's brush columns, which is not the order of the enum: there
// Active is 0, Disabled 1 and Inactive 2.
constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// Qt 6 keeps one bit per role and group in the mask, group after group. Shifting by the role alone
// therefore gives the bit of the Active group: Mid is role 5, so its bit is 32. The 1 is widened
// to the mask's type before the shift.
QPalette::ResolveMask roleBit(QPalette::ColorRole role)
{
    return QPalette::ResolveMask(1) << role;
}

// The tests reach the model through this view, so the object name must stay the one in the
// editor's form.
QTreeView *paletteView(PaletteEditor &editor)
{
    return editor.findChild<QTreeView *>(QStringLiteral("paletteView"));
}

// This is the button the tests call the quick button: giving it a colour builds a palette from
// that colour.
Feldspar::ColorButton *buildButton(PaletteEditor &editor)
{
    return editor.findChild<Feldspar::ColorButton *>(QStringLiteral("buildButton"));
}

TEST(PaletteEditor, FormStartsInComputeMode)
{
    PaletteEditor editor;
    EXPECT_EQ(editor.objectName(), QStringLiteral("Feldspar__PaletteEditor"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Palette"));
    QTreeView *view = paletteView(editor);
    ASSERT_NE(view, nullptr);
    // Other tests cast the view's model to PaletteModel without a check; this expectation backs
    // them.
    EXPECT_NE(qobject_cast<PaletteModel *>(view->model()), nullptr);
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_TRUE(view->isColumnHidden(2));
    EXPECT_TRUE(view->isColumnHidden(3));
    EXPECT_FALSE(view->rootIsDecorated());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::AllEditTriggers);
    EXPECT_TRUE(editor.findChild<QRadioButton *>(QStringLiteral("computeRadio"))->isChecked());
    // Without a palette given, the editor starts from the application's default one, and the quick
    // button takes its Active Button colour.
    EXPECT_EQ(buildButton(editor)->color(), QPalette().color(QPalette::Active, QPalette::Button));
}

TEST(PaletteEditor, CancelReturnsTheInitialPalette)
{
    QPalette initial;
    initial.setColor(QPalette::Window, QColor(12, 34, 56));
    int result = -1;
    Testing::ModalAnswerer answerer;
    // The handler runs first, then Cancel is pressed, so the dialog holds a changed palette at the
    // moment it is dismissed.
    answerer.answer(QStringLiteral("Cancel"), [](QWidget &dialog) {
        // editPalette() shows a PaletteEditor as the modal dialog itself, which makes this cast
        // valid.
        auto &editor = static_cast<PaletteEditor &>(dialog);
        editor.setPalette(QPalette(QColor(Qt::red)));
        EXPECT_EQ(editor.palette().color(QPalette::Button), QColor(Qt::red));
    });
    const QPalette chosen = PaletteEditor::editPalette(nullptr, initial, QPalette(), &result);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(chosen, initial);
    // QPalette's equality compares brushes and ignores the resolve mask, so the set of explicitly
    // set roles needs a check of its own.
    EXPECT_EQ(chosen.resolveMask(), initial.resolveMask());
}

TEST(PaletteEditor, AcceptingWithoutEditsKeepsThePaletteAndItsSetRoles)
{
    QPalette initial;
    initial.setColor(QPalette::Window, QColor(12, 34, 56));
    // Setting one group marks the role in that group alone. Window is set in all three groups and
    // Text just in Active, so a round trip that widened Text to the whole role would change the
    // mask.
    initial.setColor(QPalette::Active, QPalette::Text, QColor(1, 1, 1));
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    int result = -1;
    const QPalette chosen = PaletteEditor::editPalette(nullptr, initial, QPalette(), &result);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(chosen, initial);
    EXPECT_EQ(chosen.resolveMask(), initial.resolveMask());
    EXPECT_EQ(chosen.color(QPalette::Active, QPalette::Window), QColor(12, 34, 56));
}

TEST(PaletteEditor, AcceptedEditsComeBack)
{
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"), [](QWidget &dialog) {
        auto &editor = static_cast<PaletteEditor &>(dialog);
        auto *model = static_cast<PaletteModel *>(paletteView(editor)->model());
        // The row number is the role's enum value, so Highlight can serve directly as the row.
        // Column 1 is the Active brush; the dialog is in compute mode, so the Inactive brush has
        // to follow.
        model->setData(model->index(QPalette::Highlight, 1), QBrush(QColor(9, 8, 7)), PaletteModel::BrushRole);
    });
    const QPalette chosen = PaletteEditor::editPalette(nullptr, QPalette());
    EXPECT_EQ(chosen.color(QPalette::Active, QPalette::Highlight), QColor(9, 8, 7));
    EXPECT_EQ(chosen.color(QPalette::Inactive, QPalette::Highlight), QColor(9, 8, 7));
    EXPECT_TRUE(chosen.resolveMask() & roleBit(QPalette::Highlight));
}

// Names a role to edit in compute mode and the roles whose Disabled brush must then take the same
// colour. Editing Dark, for example, also recolours the disabled WindowText, Text and ButtonText.
// An empty list makes no claim about the Disabled column; the comparison of all cells still runs.
struct ComputedCase
{
    const char *name;
    QPalette::ColorRole edited;
    std::vector<QPalette::ColorRole> disabledDerived;
};

class PaletteEditorComputed : public ::testing::TestWithParam<ComputedCase>
{};

TEST_P(PaletteEditorComputed, ThePaletteReturnedIsThePaletteShown)
{
    const QColor chosenColor(200, 10, 90);
    // Four slots per role let the table's column number index the array directly; slot 0 stays
    // unused.
    std::array<std::array<QBrush, 4>, PaletteModel::RoleCount> shown;
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"), [&](QWidget &dialog) {
        auto &editor = static_cast<PaletteEditor &>(dialog);
        auto *model = static_cast<PaletteModel *>(paletteView(editor)->model());
        model->setData(model->index(GetParam().edited, 1), QBrush(chosenColor), PaletteModel::BrushRole);
        // The cells are copied inside the handler, while the dialog is still open and after the
        // edit has spread to the derived cells.
        for (int row = 0; row < PaletteModel::RoleCount; ++row) {
            for (int column = 1; column <= 3; ++column) {
                shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                    model->index(row, column).data(PaletteModel::BrushRole).value<QBrush>();
            }
        }
    });
    const QPalette chosen = PaletteEditor::editPalette(nullptr, QPalette(), QPalette());
    ASSERT_TRUE(answerer.allAnswered());
    for (const QPalette::ColorRole derived : GetParam().disabledDerived) {
        EXPECT_EQ(shown[static_cast<std::size_t>(derived)][3].color(), chosenColor) << derived;
        // Having the right colour is not enough. A brush that is not marked as set gives way to
        // the inherited one when the palette is resolved for a widget, so the derived colour would
        // be lost.
        EXPECT_TRUE(chosen.isBrushSet(QPalette::Disabled, derived)) << derived << " takes effect when applied";
    }
    for (int row = 0; row < PaletteModel::RoleCount; ++row) {
        for (const QPalette::ColorGroup group : groups) {
            // The enum value cannot be used as group + 1: Inactive is 2 and would land in column
            // 3, which belongs to Disabled.
            const std::size_t column = group == QPalette::Active ? 1 : group == QPalette::Inactive ? 2 : 3;
            EXPECT_EQ(chosen.brush(group, static_cast<QPalette::ColorRole>(row)),
                      shown[static_cast<std::size_t>(row)][column])
                << "role " << row << ", group " << group;
        }
    }
}

// Window and Dark spread to further disabled roles, Link to its own disabled brush, and Highlight
// expects no disabled brush to take the colour.
INSTANTIATE_TEST_SUITE_P(Rules, PaletteEditorComputed,
                         ::testing::Values(ComputedCase{"Window", QPalette::Window, {QPalette::Window, QPalette::Base}},
                                           ComputedCase{"Dark",
                                                        QPalette::Dark,
                                                        {QPalette::WindowText, QPalette::Dark, QPalette::Text,
                                                         QPalette::ButtonText}},
                                           ComputedCase{"Highlight", QPalette::Highlight, {}},
                                           ComputedCase{"Link", QPalette::Link, {QPalette::Link}}),
                         Testing::caseName);

TEST(PaletteEditor, UnsetRolesComeFromTheParentPalette)
{
    PaletteEditor editor;
    QPalette parent;
    for (const QPalette::ColorGroup group : groups) {
        // Multiplying by the group gives red values of 0 for Active, 50 for Disabled and 100 for
        // Inactive. An editor that copied the Active colour to the other groups would be caught.
        parent.setColor(group, QPalette::Link, QColor(group * 50, 0, 0));
        parent.setColor(group, QPalette::Mid, QColor(0, group * 50, 0));
    }
    QPalette palette;
    palette.setColor(QPalette::Mid, QColor(5, 5, 5));
    // setColor() marked Mid in all three groups. The mask is narrowed to a single known bit so
    // that the final comparison shows whether the editor added or dropped any.
    palette.setResolveMask(roleBit(QPalette::Mid));
    editor.setPalette(palette, parent);
    for (const QPalette::ColorGroup group : groups) {
        // Link is not set in the palette, so it comes from the parent group by group. Mid is set
        // and keeps its own colour although the parent offers another.
        EXPECT_EQ(editor.palette().color(group, QPalette::Link), QColor(group * 50, 0, 0)) << group;
        EXPECT_EQ(editor.palette().color(group, QPalette::Mid), QColor(5, 5, 5)) << group;
    }
    // The copied roles still count as not set.
    EXPECT_EQ(editor.palette().resolveMask(), roleBit(QPalette::Mid));
}

TEST(PaletteEditor, SettingAPaletteIsNotReplacedByTheQuickButton)
{
    PaletteEditor editor;
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(100, 110, 120));
    palette.setColor(QPalette::Window, QColor(1, 200, 3));
    // Loading the palette also changes the quick button's colour. If that change were taken for a
    // click by the user, a palette built from 100, 110, 120 would replace the Window colour set
    // above.
    editor.setPalette(palette);
    EXPECT_EQ(buildButton(editor)->color(), QColor(100, 110, 120));
    EXPECT_EQ(editor.palette().color(QPalette::Window), QColor(1, 200, 3));
    EXPECT_EQ(editor.palette(), palette);
}

TEST(PaletteEditor, QuickButtonBuildsAPaletteFromItsColor)
{
    PaletteEditor editor;
    QPalette parent;
    parent.setColor(QPalette::Highlight, QColor(5, 6, 7));
    // A default-constructed palette has no role set, so at this point the parent supplies every
    // one.
    editor.setPalette(QPalette(), parent);
    // Setting the colour is enough to start the build; no separate call is needed.
    buildButton(editor)->setColor(QColor(30, 60, 90));
    const QPalette built(QColor(30, 60, 90));
    auto *model = static_cast<PaletteModel *>(paletteView(editor)->model());
    for (const QPalette::ColorGroup group : groups) {
        // The roles the button colour derives come from it, the others from the parent palette.
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Text}) {
            EXPECT_EQ(editor.palette().brush(group, role), built.brush(group, role)) << group << ' ' << role;
        }
        EXPECT_EQ(editor.palette().color(group, QPalette::Highlight), QColor(5, 6, 7)) << group;
    }
    EXPECT_EQ(editor.palette().resolveMask(), built.resolveMask());
    // The editor and its model each hand out a palette, and the two must agree after a build.
    EXPECT_EQ(model->palette(), editor.palette());

    PaletteEditor other;
    QPalette withButton;
    withButton.setColor(QPalette::Button, QColor(30, 60, 90));
    other.setPalette(withButton, parent);
    // Here the quick button got its colour from the loaded palette, which builds nothing. The
    // explicit call must then give the same result as setting the button's colour did above.
    other.buildPalette();
    EXPECT_EQ(other.palette(), editor.palette());
}

TEST(PaletteEditor, DetailModeSharesTheActiveColumnsWidth)
{
    PaletteEditor editor;
    // The columns get their real widths once the window is shown and laid out.
    editor.show();
    QTreeView *view = paletteView(editor);
    // Measured before the switch, because detail mode shrinks this column. A width of 302, for
    // example, gives 100 for each of the first two columns and leaves at least 100 for the last.
    const int w = view->columnWidth(1) / 3;
    ASSERT_GT(w, 10);
    editor.findChild<QRadioButton *>(QStringLiteral("detailsRadio"))->click();
    EXPECT_FALSE(view->isColumnHidden(2));
    EXPECT_FALSE(view->isColumnHidden(3));
    EXPECT_EQ(view->header()->sectionSize(1), w);
    EXPECT_EQ(view->header()->sectionSize(2), w);
    // The last section stretches over what the integer division left.
    EXPECT_GE(view->header()->sectionSize(3), w);

    // Detail mode edits one group only.
    auto *model = static_cast<PaletteModel *>(view->model());
    const QPalette before = editor.palette();
    // Column 2 is the Inactive group. In contrast to compute mode, the Active brush must stay as
    // it was.
    model->setData(model->index(QPalette::Button, 2), QBrush(QColor(4, 4, 4)), PaletteModel::BrushRole);
    EXPECT_EQ(editor.palette().color(QPalette::Inactive, QPalette::Button), QColor(4, 4, 4));
    EXPECT_EQ(model->palette(), editor.palette());
    // A change in one group is enough for column 0 to report the role as set.
    EXPECT_TRUE(model->data(model->index(QPalette::Button, 0), Qt::EditRole).toBool());
    EXPECT_EQ(editor.palette().color(QPalette::Active, QPalette::Button),
              before.color(QPalette::Active, QPalette::Button));

    editor.findChild<QRadioButton *>(QStringLiteral("computeRadio"))->click();
    EXPECT_TRUE(view->isColumnHidden(2));
    EXPECT_TRUE(view->isColumnHidden(3));
}

TEST(PaletteEditor, BrushEditorCommitsAChosenColorAtOnce)
{
    PaletteEditor editor;
    editor.show();
    QTreeView *view = paletteView(editor);
    auto *model = static_cast<PaletteModel *>(view->model());
    const QPalette before = editor.palette();

    const QModelIndex cell = model->index(QPalette::Button, 1);
    view->edit(cell);
    // The view is asked for the widget at the cell first. If it has none to give, the editor is
    // looked up among the children of the viewport, where item views place their editors.
    auto *brushEditor = qobject_cast<Feldspar::BrushEditor *>(view->indexWidget(cell));
    if (!brushEditor) {
        brushEditor = view->viewport()->findChild<Feldspar::BrushEditor *>();
    }
    ASSERT_NE(brushEditor, nullptr);
    // Opening the editor shows the brush and changes nothing.
    EXPECT_EQ(brushEditor->brush().color(), before.color(QPalette::Active, QPalette::Button));
    // A changed flag at this point would mean that merely opening a cell could write to the
    // palette.
    EXPECT_FALSE(brushEditor->isChanged());
    EXPECT_EQ(editor.palette(), before);
    EXPECT_EQ(editor.palette().resolveMask(), before.resolveMask());

    // The results are read straight after this call, with no Enter key and no change of focus in
    // between, so the commit has to happen during it.
    brushEditor->button()->setColor(QColor(77, 66, 55));
    EXPECT_EQ(editor.palette().color(QPalette::Active, QPalette::Button), QColor(77, 66, 55));
    EXPECT_EQ(editor.palette().color(QPalette::Disabled, QPalette::Button), QColor(77, 66, 55));
    EXPECT_EQ(buildButton(editor)->color(), QColor(77, 66, 55));
    EXPECT_TRUE(model->data(model->index(QPalette::Button, 0), Qt::EditRole).toBool());
    // The quick button follows without building a new palette.
    EXPECT_EQ(editor.palette().color(QPalette::Active, QPalette::Window),
              before.color(QPalette::Active, QPalette::Window));
}

TEST(PaletteEditor, RoleEditorResetGivesTheRoleBackToTheParent)
{
    PaletteEditor editor;
    QPalette parent;
    for (const QPalette::ColorGroup group : groups) {
        // The parent's red values are 0 for Active, 40 for Disabled and 80 for Inactive, so the
        // reset can be checked for each group.
        parent.setColor(group, QPalette::Shadow, QColor(group * 40, 1, 2));
    }
    QPalette palette;
    palette.setColor(QPalette::Shadow, QColor(200, 200, 200));
    palette.setResolveMask(roleBit(QPalette::Shadow));
    editor.setPalette(palette, parent);
    editor.show();

    QTreeView *view = paletteView(editor);
    const QModelIndex cell = view->model()->index(QPalette::Shadow, 0);
    // Column 0 opens the role editor, where columns 1 to 3 open a brush editor.
    view->edit(cell);
    auto *roleEditor = view->viewport()->findChild<Feldspar::RoleEditor *>();
    ASSERT_NE(roleEditor, nullptr);
    auto *label = roleEditor->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Shadow"));
    // A set role counts as edited and has its name in bold; the reset button has to undo both.
    EXPECT_TRUE(roleEditor->edited());
    EXPECT_EQ(label->font().weight(), QFont::Bold);

    // The tool button inside the role editor is the reset button.
    roleEditor->findChild<QToolButton *>()->click();
    EXPECT_FALSE(roleEditor->edited());
    EXPECT_EQ(label->font().weight(), QFont().weight());
    for (const QPalette::ColorGroup group : groups) {
        EXPECT_EQ(editor.palette().color(group, QPalette::Shadow), QColor(group * 40, 1, 2)) << group;
    }
    // The parent's colours are back and the role must count as unset again; otherwise they would
    // be frozen into the palette as the user's own choice.
    EXPECT_FALSE(editor.palette().resolveMask() & roleBit(QPalette::Shadow));
}

// The editor shows the palette it is given: as its own, in the table's cells and on the screen.
TEST(PaletteEditor, ShowsThePaletteItIsGiven)
{
    PaletteEditor editor;
    QPalette palette;
    const QColor window(230, 220, 200);
    const QColor highlight(40, 110, 200);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Highlight, highlight);
    editor.setPalette(palette);
    editor.show();
    const QAbstractItemModel *const model = paletteView(editor)->model();
    for (const auto &[role, color] : {std::pair{QPalette::Window, window}, std::pair{QPalette::Highlight, highlight}}) {
        for (const QPalette::ColorGroup group : groups) {
            EXPECT_EQ(editor.palette().color(group, role), color) << group;
        }
        EXPECT_EQ(model->index(role, 1).data(PaletteModel::BrushRole).value<QBrush>().color(), color);
        EXPECT_TRUE(model->index(role, 0).data(Qt::EditRole).toBool()) << "a set role";
    }

    // The picture is saved and then loaded again from the path that saveScreenshot() returns. A
    // null image means that nothing readable was written.
    const QImage shown(Testing::saveScreenshot(editor, QStringLiteral("paletteeditor-offscreen")));
    ASSERT_FALSE(shown.isNull());
    const auto drawn = [&shown](const QColor &color) {
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // QColor::rgb() reports full opacity whatever the alpha is, so only red, green and
                // blue have to match. One pixel of the exact colour is enough.
                if (shown.pixelColor(x, y).rgb() == color.rgb()) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(drawn(window));
    EXPECT_TRUE(drawn(highlight));
}

using XvfbPaletteEditor = Testing::XvfbTest;

TEST_F(XvfbPaletteEditor, ScreenshotsInBothModes)
{
    PaletteEditor editor;
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(230, 220, 200));
    // This highlight is partly transparent, with an alpha of 160 out of 255, so the pictures also
    // cover such a brush.
    palette.setColor(QPalette::Highlight, QColor(40, 110, 200, 160));
    editor.setPalette(palette);
    editor.move(50, 50);
    ASSERT_TRUE(Testing::showAndActivate(editor));
    Testing::processEventsFor(200);
    Testing::saveScreenScreenshot(QStringLiteral("paletteeditor-xvfb-compute"));
    ASSERT_TRUE(Testing::clickAt(*editor.findChild<QRadioButton *>(QStringLiteral("detailsRadio"))));
    EXPECT_FALSE(paletteView(editor)->isColumnHidden(3));
    QTreeView *view = paletteView(editor);
    // visualRect() is in the viewport's coordinates, so the click has to go to the viewport and
    // not to the view, whose header would shift it. As all edit triggers are on, a single click is
    // enough to start editing the cell.
    ASSERT_TRUE(
        Testing::clickAt(*view->viewport(), view->visualRect(view->model()->index(QPalette::Window, 2)).center()));
    Testing::processEventsFor(200);
    Testing::saveScreenScreenshot(QStringLiteral("paletteeditor-xvfb-details"));
}

} // namespace
