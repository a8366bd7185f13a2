/*
 * Checks the clear button that floats over the viewport of a plain text edit. Here the button
 * layout exists from the start, with no custom button added, and sits at the bottom right. One
 * test follows the button through typing and clearing, the other compares its geometry before and
 * after scrolling.
 */
#include "widgets/clearplaintextedit.h"
#include "widgets/iconbutton.h"

#include "testing/gui/qtprinters.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Feldspar::IconButton *clearButtonOf(Feldspar::ClearPlainTextEdit &edit)
{
    return qobject_cast<Feldspar::IconButton *>(edit.buttonLayout()->itemAt(0)->widget());
}

TEST(ClearPlainTextEdit, ClearButtonInTheBottomRightCornerOfTheViewport)
{
    Feldspar::ClearPlainTextEdit edit;
    edit.resize(300, 200);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    ASSERT_TRUE(edit.hasButtonLayout());
    EXPECT_EQ(edit.buttonLayout()->alignment(), Qt::AlignBottom | Qt::AlignRight);
    Feldspar::IconButton *const clear = clearButtonOf(edit);
    ASSERT_NE(clear, nullptr);
    // As a child of the viewport the button has its geometry in viewport coordinates, so it can be
    // compared with the viewport's rectangle below without mapping.
    EXPECT_EQ(clear->parentWidget(), edit.viewport());
    EXPECT_TRUE(clear->isHidden());
    EXPECT_TRUE(edit.property("cleared").toBool());

    QTest::keyClicks(&edit, QStringLiteral("line one"));
    EXPECT_FALSE(clear->isHidden());
    EXPECT_FALSE(edit.property("cleared").toBool());
    QTest::qWait(20);
    const QRect viewport = edit.viewport()->rect();
    EXPECT_GT(clear->geometry().left(), viewport.center().x());
    EXPECT_GT(clear->geometry().top(), viewport.center().y());
    EXPECT_LE(clear->geometry().right(), viewport.right());
    EXPECT_LE(clear->geometry().bottom(), viewport.bottom());

    QSignalSpy changed(&edit, &QPlainTextEdit::textChanged);
    clear->click();
    EXPECT_TRUE(edit.document()->isEmpty());
    // One clearing may signal more than once, so only a lower bound is checked.
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(clear->isHidden());
}

TEST(ClearPlainTextEdit, ButtonsStayInPlaceWhileScrolling)
{
    Feldspar::ClearPlainTextEdit edit;
    edit.resize(300, 120);
    QStringList lines;
    // Two hundred lines cannot fit into a height of 120, so there is something to scroll.
    for (int i = 0; i < 200; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::qWait(20);
    Feldspar::IconButton *const clear = clearButtonOf(edit);
    ASSERT_FALSE(clear->isHidden());
    const QRect before = clear->geometry();
    ASSERT_GT(edit.verticalScrollBar()->maximum(), 0);
    edit.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    edit.moveCursor(QTextCursor::End);
    QTest::qWait(20);
    // Shows that the view did move; otherwise the equal geometry below would prove nothing.
    EXPECT_GT(edit.verticalScrollBar()->value(), 0);
    // Scrolling a widget's contents in Qt moves its children along, so the button would drift away
    // with the text unless it is held in place.
    EXPECT_EQ(clear->geometry(), before);
    EXPECT_TRUE(clear->isVisible());
}

} // namespace
