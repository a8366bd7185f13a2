/*
 * Checks an overlay that adds a clear button, an info button, actions and custom buttons to a
 * widget in one of two modes. Given a line edit, it works through that line edit's own clear
 * button and actions; without one, or as soon as a custom button is added, it keeps its buttons in
 * a horizontal layout and stays that way. The test class joins a line edit with the overlay and
 * counts the calls of its hooks. In layout mode the tests read the layout as a list, so the order
 * of the buttons is part of what they check.
 */
#include "widgets/buttonoverlay.h"
#include "widgets/iconbutton.h"

#include "testing/gui/qtprinters.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// An overlay on a plain line edit whose content counts as cleared while its text is empty.
class OverlaidLineEdit : public QLineEdit, public Feldspar::ButtonOverlay
{
public:
    // QLineEdit is the first base and therefore already constructed when the overlay receives the
    // pointer to it. Passing nullptr as the second argument selects layout mode although the
    // widget is a line edit.
    explicit OverlaidLineEdit(bool lineEditMode = true)
        : ButtonOverlay(this, lineEditMode ? this : nullptr)
    {}
    using ButtonOverlay::isClearButtonEnabled;
    using ButtonOverlay::setClearButtonEnabled;
    // Decides whether a clear button starts hidden or visible when it is enabled in layout mode.
    bool isCleared() const override { return text().isEmpty(); }
    // The counters are public so that a test can see how often the protected hooks below ran.
    int clearClicks = 0;
    int layoutsCreated = 0;

protected:
    void handleClearButtonClicked() override { ++clearClicks; }
    void handleCustomLayoutCreated() override { ++layoutsCreated; }
};

// The widgets in the button layout, in order.
QList<QWidget *> laidOut(Feldspar::ButtonOverlay &overlay)
{
    QList<QWidget *> widgets;
    QHBoxLayout *const layout = overlay.buttonLayout();
    for (int i = 0; i < layout->count(); ++i) {
        // widget() is null for a spacer or a nested layout, so such an entry would still count
        // towards the size of the list.
        widgets.append(layout->itemAt(i)->widget());
    }
    return widgets;
}

Feldspar::IconButton *iconButtonAt(Feldspar::ButtonOverlay &overlay, int index)
{
    // value() yields nullptr for an index past the end, and the cast yields nullptr for a widget
    // of another class, so a wrong position shows up as a null pointer.
    return qobject_cast<Feldspar::IconButton *>(laidOut(overlay).value(index));
}

QPixmap filled(const QColor &colour)
{
    // One plain colour, so that comparing a single pixel is enough to tell which pixmap a button
    // shows.
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

TEST(ButtonOverlay, ModesFromTheConstructor)
{
    OverlaidLineEdit lineEditMode;
    EXPECT_FALSE(lineEditMode.hasButtonLayout());
    EXPECT_EQ(lineEditMode.builtInLineEdit(), &lineEditMode);
    EXPECT_EQ(lineEditMode.layout(), nullptr);

    OverlaidLineEdit layoutMode(false);
    EXPECT_TRUE(layoutMode.hasButtonLayout());
    EXPECT_EQ(layoutMode.builtInLineEdit(), nullptr);
    ASSERT_NE(layoutMode.layout(), nullptr);
    EXPECT_EQ(layoutMode.layout()->alignment(), Qt::AlignCenter | Qt::AlignRight);
    // The base constructor cannot reach the override.
    EXPECT_EQ(layoutMode.layoutsCreated, 0);

    // The overlay is used here on its own, without a derived class, which shows its defaults:
    // layout mode when no line edit is given, and content that does not count as cleared.
    QWidget plain;
    Feldspar::ButtonOverlay onWidget(&plain);
    EXPECT_TRUE(onWidget.hasButtonLayout());
    EXPECT_FALSE(onWidget.isCleared());
}

TEST(ButtonOverlay, LineEditModeUsesTheLineEditsOwnButtons)
{
    OverlaidLineEdit edit;
    edit.setClearButtonEnabled(true);
    // Both base classes have this function. The using declarations make the unqualified name mean
    // the overlay's, so the toolkit's own must be named in full.
    EXPECT_TRUE(edit.QLineEdit::isClearButtonEnabled());
    EXPECT_TRUE(edit.ButtonOverlay::isClearButtonEnabled());
    QAction first(QStringLiteral("first"));
    QAction second(QStringLiteral("second"));
    QAction between(QStringLiteral("between"));
    // Qualified because QWidget has functions of the same names, and the bare call would be
    // ambiguous between the two bases.
    edit.ButtonOverlay::addAction(&first);
    edit.ButtonOverlay::addAction(&second);
    edit.ButtonOverlay::insertAction(1, &between);
    QList<QAction *> actions = edit.actions();
    // Leaves the toolkit's own clear action out of the comparison, so that only the three actions
    // added here count: index 1 must land between first and second.
    actions.removeIf([](const QAction *a) { return a->objectName() == QLatin1String("_q_qlineeditclearaction"); });
    EXPECT_EQ(actions, (QList<QAction *>{&first, &between, &second}));
    edit.ButtonOverlay::removeAction(&between);
    EXPECT_FALSE(edit.actions().contains(&between));
    QPushButton button;
    edit.removeButton(&button); // nothing to remove from in this mode
    // Unlike addButton(), asking to remove a button must not switch the overlay to layout mode.
    EXPECT_FALSE(edit.hasButtonLayout());
}

TEST(ButtonOverlay, SwitchingToLayoutModeCarriesEverythingOver)
{
    OverlaidLineEdit edit;
    edit.setText(QStringLiteral("content"));
    edit.setClearButtonEnabled(true);
    edit.showInfoButton(filled(Qt::yellow), QStringLiteral("Some info"));
    QAction first(QStringLiteral("first"));
    QAction second(QStringLiteral("second"));
    edit.ButtonOverlay::addAction(&first);
    edit.ButtonOverlay::addAction(&second);
    ASSERT_TRUE(edit.hasInfo());

    QPushButton custom(QStringLiteral("custom"));
    // This call causes the switch: a custom widget cannot be one of the line edit's actions, so
    // everything added so far has to move into a layout.
    edit.addButton(&custom);

    EXPECT_TRUE(edit.hasButtonLayout());
    EXPECT_EQ(edit.layoutsCreated, 1);
    // The toolkit's button is turned off because an icon button in the layout takes its place,
    // while the overlay goes on reporting the clear button as enabled.
    EXPECT_FALSE(edit.QLineEdit::isClearButtonEnabled());
    EXPECT_TRUE(edit.ButtonOverlay::isClearButtonEnabled());
    EXPECT_TRUE(edit.actions().isEmpty());
    const QList<QWidget *> widgets = laidOut(edit);
    // In order: clear, info, first, second and custom.
    ASSERT_EQ(widgets.size(), 5);
    EXPECT_EQ(iconButtonAt(edit, 0)->toolTip(), QStringLiteral("Clear"));
    EXPECT_EQ(iconButtonAt(edit, 1)->toolTip(), QStringLiteral("Some info"));
    EXPECT_EQ(iconButtonAt(edit, 1)->pixmap().toImage().pixelColor(2, 2), QColor(Qt::yellow));
    // The buttons of an action are looked up by the overlay's address. The cast matters: with two
    // base classes, the ButtonOverlay part does not start where the whole object does, so the
    // address of edit itself would be another key.
    EXPECT_EQ(widgets[2], Feldspar::IconButton::existingForAction(
                              &first, reinterpret_cast<std::uintptr_t>(static_cast<Feldspar::ButtonOverlay *>(&edit))));
    EXPECT_EQ(iconButtonAt(edit, 2)->toolTip(), QStringLiteral("first"));
    EXPECT_EQ(iconButtonAt(edit, 3)->toolTip(), QStringLiteral("second"));
    EXPECT_EQ(widgets[4], &custom);
    for (QWidget *const widget : widgets) {
        EXPECT_EQ(widget->parentWidget(), &edit);
    }
    // Once in layout mode, always.
    edit.addButton(new QPushButton(QStringLiteral("more"), &edit));
    EXPECT_EQ(edit.layoutsCreated, 1);
    // Adding the button made edit its parent, and a parent deletes its children. This one lives on
    // the stack, so it is detached before the scope ends.
    custom.setParent(nullptr);
}

TEST(ButtonOverlay, ClearIconButtonInLayoutMode)
{
    OverlaidLineEdit edit(false);
    edit.setClearButtonEnabled(true);
    ASSERT_TRUE(edit.isClearButtonEnabled());
    Feldspar::IconButton *const clear = iconButtonAt(edit, 0);
    ASSERT_NE(clear, nullptr);
    // Empty content: there from the start, but hidden.
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(clear->geometry().size(), QSize(16, 16));
    // Also where the icon theme has no "edit-clear".
    EXPECT_EQ(clear->sizeHint(), QSize(16, 16));
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear"));
    // The text is still empty, so this shows that an explicit call decides the visibility and not
    // the content.
    edit.setClearButtonVisible(true);
    EXPECT_FALSE(clear->isHidden());
    clear->click();
    EXPECT_EQ(edit.clearClicks, 1);
    edit.setClearButtonEnabled(true); // already on: nothing changes
    EXPECT_EQ(laidOut(edit).size(), 1);

    // A QPointer becomes null when its object is destroyed. It is null directly after the call
    // below, so the button is deleted at once and not on a later turn of the event loop.
    const QPointer<Feldspar::IconButton> guard(clear);
    edit.setClearButtonEnabled(false);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(edit.isClearButtonEnabled());
    EXPECT_TRUE(laidOut(edit).isEmpty());
    edit.setClearButtonVisible(true); // no button: nothing happens
}

TEST(ButtonOverlay, ClearIconButtonOfFilledContentStartsVisible)
{
    OverlaidLineEdit edit(false);
    // The text is set before the button is enabled, because enabling is the moment at which the
    // content decides the initial visibility.
    edit.setText(QStringLiteral("x"));
    edit.setClearButtonEnabled(true);
    EXPECT_FALSE(iconButtonAt(edit, 0)->isHidden());
}

TEST(ButtonOverlay, InfoButtonGoesAfterALoneClearButton)
{
    OverlaidLineEdit edit(false);
    edit.setClearButtonEnabled(true);
    Feldspar::IconButton *const clear = iconButtonAt(edit, 0);
    // With only the clear button there, the info button takes index 1, directly behind it.
    edit.showInfoButton(filled(Qt::red), QStringLiteral("Info"));
    ASSERT_EQ(laidOut(edit).size(), 2);
    EXPECT_EQ(iconButtonAt(edit, 0), clear);
    EXPECT_EQ(iconButtonAt(edit, 1)->toolTip(), QStringLiteral("Info"));

    // Shown again: the same button with the new pixmap and text.
    Feldspar::IconButton *const info = iconButtonAt(edit, 1);
    edit.showInfoButton(filled(Qt::blue), QStringLiteral("Other info"));
    EXPECT_EQ(iconButtonAt(edit, 1), info);
    EXPECT_EQ(info->toolTip(), QStringLiteral("Other info"));
    EXPECT_EQ(info->pixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));

    const QPointer<Feldspar::IconButton> guard(info);
    edit.hideInfoButton();
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(edit.hasInfo());
    // With no info left, hiding it again and popping it up must both do nothing.
    edit.hideInfoButton();
    edit.popUpInfo();
    EXPECT_EQ(laidOut(edit).size(), 1);
}

TEST(ButtonOverlay, InfoButtonWithoutClearButtonIsAppended)
{
    OverlaidLineEdit edit(false);
    QPushButton custom;
    edit.addButton(&custom);
    // Without a clear button to follow, the info button goes to the end, here behind the custom
    // one.
    edit.showInfoButton(filled(Qt::red), QStringLiteral("Info"));
    EXPECT_EQ(laidOut(edit).value(0), &custom);
    EXPECT_EQ(iconButtonAt(edit, 1)->toolTip(), QStringLiteral("Info"));
    custom.setParent(nullptr);
}

TEST(ButtonOverlay, InfoInLineEditMode)
{
    OverlaidLineEdit edit;
    edit.showInfoButton(filled(Qt::red), QStringLiteral("First info"));
    // The second call must update the existing action, so there is still one action afterwards,
    // carrying the later text.
    edit.showInfoButton(filled(Qt::green), QStringLiteral("Info text"));
    ASSERT_TRUE(edit.hasInfo());
    ASSERT_EQ(edit.actions().size(), 1);
    QAction *const info = edit.actions().constFirst();
    EXPECT_EQ(info->toolTip(), QStringLiteral("Info text"));
    EXPECT_EQ(info->parent(), &edit);

    // The cursor at (0, 0) counts as unknown: no tool tip.
    QCursor::setPos(0, 0);
    edit.popUpInfo();
    EXPECT_FALSE(QToolTip::isVisible());
    // With a known cursor position, triggering the action itself brings up the tool tip.
    QCursor::setPos(50, 60);
    info->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Info text"));

    edit.hideInfoButton();
    EXPECT_FALSE(edit.hasInfo());
    EXPECT_TRUE(edit.actions().isEmpty());
}

TEST(ButtonOverlay, InfoPopsUpAtTheInfoButtonInLayoutMode)
{
    OverlaidLineEdit edit(false);
    edit.resize(200, 30);
    edit.showInfoButton(filled(Qt::red), QStringLiteral("Layout info"));
    edit.show();
    // The window has to be on the screen before the tool tip can be placed at its button. No
    // cursor position is set, unlike in the test for line edit mode.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.popUpInfo();
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Layout info"));
}

TEST(ButtonOverlay, ActionsAndButtonsInLayoutMode)
{
    OverlaidLineEdit edit(false);
    QAction first(QStringLiteral("first"));
    QAction second(QStringLiteral("second"));
    // Created without a parent; being added to the overlay makes edit its parent, which then
    // deletes it.
    auto *const custom = new QPushButton(QStringLiteral("custom"));
    edit.ButtonOverlay::addAction(&first);
    edit.addButton(custom);
    // The order develops as first; first, custom; second, first, custom; and with the insertion
    // below front, second, first, custom. Actions and plain buttons share one index range.
    edit.ButtonOverlay::insertAction(0, &second);
    auto *const front = new QPushButton(QStringLiteral("front"));
    edit.insertButton(0, front);
    ASSERT_EQ(laidOut(edit).size(), 4);
    EXPECT_EQ(laidOut(edit)[0], front);
    EXPECT_EQ(iconButtonAt(edit, 1)->toolTip(), QStringLiteral("second"));
    EXPECT_EQ(iconButtonAt(edit, 2)->toolTip(), QStringLiteral("first"));
    EXPECT_EQ(laidOut(edit)[3], custom);

    // Removing takes them out of the layout, neither hidden nor deleted.
    const QPointer<Feldspar::IconButton> firstButton(iconButtonAt(edit, 2));
    edit.ButtonOverlay::removeAction(&first);
    edit.removeButton(custom);
    ASSERT_EQ(laidOut(edit).size(), 2);
    EXPECT_FALSE(firstButton.isNull());
    EXPECT_FALSE(firstButton->isHidden());
    EXPECT_FALSE(custom->isHidden());

    // An action that never had a button here gets none made just to be removed.
    QAction stranger;
    edit.ButtonOverlay::removeAction(&stranger);
    // Buttons are remembered in dynamic properties of their action, so an empty list shows that
    // the removal left no trace on it.
    EXPECT_TRUE(stranger.dynamicPropertyNames().isEmpty());
}

TEST(ButtonOverlay, ActionButtonsGoWithTheirWidget)
{
    QAction action(QStringLiteral("shared"));
    QPointer<Feldspar::IconButton> button;
    {
        OverlaidLineEdit edit(false);
        edit.ButtonOverlay::addAction(&action);
        button = iconButtonAt(edit, 0);
        ASSERT_FALSE(button.isNull());
    }
    EXPECT_TRUE(button.isNull());
    // The action outlives the widget and keeps the property, though the button is gone. A new
    // overlay may even get the same address and so the same key, so the leftover entry must not
    // pass for a live button, which the lines below check.
    EXPECT_EQ(action.dynamicPropertyNames().size(), 1);
    OverlaidLineEdit again(false);
    again.ButtonOverlay::addAction(&action);
    EXPECT_NE(iconButtonAt(again, 0), nullptr);
}

TEST(ButtonOverlay, FittedMarginsAddWhatLiesRightOfTheEditField)
{
    OverlaidLineEdit edit(false);
    edit.resize(300, 40);
    edit.setContentsMargins(1, 2, 3, 4);
    edit.fitButtonLayoutMargins(QRect(0, 0, 250, 40), 2, 5);
    // The widget is 300 wide and the edit field ends at 250, so 50 are added on the right. Of the
    // two numbers passed, 2 goes on all four sides and 5 only on the left and right: together with
    // the contents margins this makes 8, 4, 60 and 6.
    EXPECT_EQ(edit.buttonLayout()->contentsMargins(), QMargins(1 + 2 + 5, 2 + 2, 3 + 2 + 5 + 50, 4 + 2));
}

} // namespace
