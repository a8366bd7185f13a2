/*
 * Checks the line edit's clear button in both modes, and the room the text leaves for the buttons.
 * Without custom buttons the field uses Qt's built-in clear button; the first addButton switches
 * it to a layout whose item 0 is an IconButton. The geometry test compares textArea, the rectangle
 * left for the text, with the places of the buttons while the clear button hides and the field is
 * resized.
 */
#include "widgets/clearlineedit.h"
#include "widgets/iconbutton.h"
#include "widgets/tests/builtinclearbutton.h"

#include "testing/gui/qtprinters.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ClearLineEdit, BuiltInClearButtonFollowsTheTextAndClearsIt)
{
    Feldspar::ClearLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    EXPECT_FALSE(edit.hasButtonLayout());
    EXPECT_TRUE(edit.isClearButtonEnabled());
    QWidget *const clear = Testing::builtInClearButton(edit);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
    EXPECT_TRUE(edit.property("cleared").toBool());

    QTest::keyClicks(&edit, QStringLiteral("secret"));
    EXPECT_TRUE(Testing::settlesVisible(clear, true));
    EXPECT_FALSE(edit.property("cleared").toBool());

    // Both spies start after the typing. The click has to raise textEdited as well, so it counts
    // as a change by the user and not as one made by code.
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(edit.text().isEmpty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
    EXPECT_TRUE(edit.property("cleared").toBool());
}

TEST(ClearLineEdit, AnswersForItsOverlayBase)
{
    Feldspar::ClearLineEdit edit;
    // A base may lie at another address inside the object, and qt_metacast returns a bare void
    // pointer. It therefore has to give the address of the ButtonOverlay part, which static_cast
    // works out here.
    EXPECT_EQ(edit.qt_metacast("ButtonOverlay"), static_cast<Feldspar::ButtonOverlay *>(&edit));
    EXPECT_EQ(edit.qt_metacast("Feldspar::ClearLineEdit"), &edit);
}

TEST(ClearLineEdit, ClearIconButtonInLayoutMode)
{
    Feldspar::ClearLineEdit edit;
    edit.setText(QStringLiteral("before"));
    auto *const custom = new QPushButton(QStringLiteral("…"));
    edit.addButton(custom);
    ASSERT_TRUE(edit.hasButtonLayout());
    // Qualified to read Qt's own flag: with the icon button in the layout, the built-in one must
    // be off or the field would show two.
    EXPECT_FALSE(edit.QLineEdit::isClearButtonEnabled());
    auto *const clear = qobject_cast<Feldspar::IconButton *>(edit.buttonLayout()->itemAt(0)->widget());
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isHidden());
    EXPECT_EQ(edit.buttonLayout()->itemAt(1)->widget(), custom);

    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    clear->click();
    EXPECT_TRUE(edit.text().isEmpty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    EXPECT_TRUE(clear->isHidden());
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_FALSE(clear->isHidden());
}

// The text area of a line edit, as QLineEdit paints it: its contents less the text margins.
QRect textArea(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    // The style knows nothing of the text margins, so they are taken off its contents rectangle
    // here.
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).marginsRemoved(edit.textMargins());
}

TEST(ClearLineEdit, TextStaysClearOfTheButtons)
{
    Feldspar::ClearLineEdit edit;
    edit.resize(300, 30);
    edit.setText(QStringLiteral("a long text that would run under the buttons at the right end of the field"));
    auto *const first = new QPushButton(QStringLiteral("1"));
    auto *const second = new QPushButton(QStringLiteral("2"));
    first->setFixedSize(20, 20);
    second->setFixedSize(24, 20);
    edit.addButton(first);
    // The index counts the clear button as 0, so 1 puts this button right after it and moves the
    // first one to place 2.
    edit.insertButton(1, second);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QWidget *const clear = edit.buttonLayout()->itemAt(0)->widget();
    EXPECT_EQ(edit.buttonLayout()->itemAt(1)->widget(), second);
    EXPECT_EQ(edit.buttonLayout()->itemAt(2)->widget(), first);
    // In order from left to right, at the right end.
    EXPECT_LT(clear->geometry().right(), second->geometry().left());
    EXPECT_LT(second->geometry().right(), first->geometry().left());
    EXPECT_LE(first->geometry().right(), edit.width());
    // With the width of 300, the last button has to end between 281 and 300.
    EXPECT_GT(first->geometry().right(), edit.width() - 20);
    EXPECT_LT(textArea(edit).right(), clear->geometry().left());
    const int withClearButton = textArea(edit).right();

    // Without the clear button the text may use its room again, still short of the other two.
    edit.clear();
    EXPECT_TRUE(clear->isHidden());
    // Runs the event loop, so that layout work posted by hiding the button is done before
    // measuring.
    QTest::qWait(20);
    EXPECT_LT(textArea(edit).right(), second->geometry().left());
    // The gain has to exceed the bare width of the clear button, so the gap beside it is given
    // back too.
    EXPECT_GT(textArea(edit).right(), withClearButton + clear->width());

    // Resizing keeps the relation.
    edit.resize(500, 30);
    QTest::qWait(50);
    EXPECT_LT(textArea(edit).right(), second->geometry().left());
}

} // namespace
