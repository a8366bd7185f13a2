/*
 * Checks where windows are placed, on widgets that are never shown. Expected positions are derived
 * from the primary screen's available area or from a parent's geometry, so they do not depend on a
 * fixed screen size. Points far outside the desktop exercise the fallback to the primary screen,
 * and a parameterized test covers the four corners.
 */
#include "widgets/windowplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The offscreen platform has one screen; the tests work with whatever its geometry is.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(CenterOnParentOrScreen, CentresOnTheParentsGeometry)
{
    QWidget parent;
    parent.setGeometry(100, 50, 400, 300);
    QWidget widget;
    widget.resize(100, 60);
    Feldspar::centerOnParentOrScreen(&widget, &parent);
    // x is 100 + (400 - 100) / 2 = 250 and y is 50 + (300 - 60) / 2 = 170; the size is kept.
    EXPECT_EQ(widget.geometry(), QRect(250, 170, 100, 60));
}

TEST(CenterOnParentOrScreen, CentresOnTheScreenAtThePosition)
{
    const QRect area = screenArea();
    QWidget widget;
    widget.resize(200, 100);
    // A point near the corner shows that the position selects the screen and is not itself the
    // centre.
    const QPoint inside = area.topLeft() + QPoint(5, 5);
    Feldspar::centerOnParentOrScreen(&widget, nullptr, &inside);
    EXPECT_EQ(widget.geometry().center(), area.center());
    EXPECT_EQ(widget.size(), QSize(200, 100));
}

TEST(CenterOnParentOrScreen, UsesTheCursorWithoutAPosition)
{
    // With neither parent nor position the function reads the cursor, so it is first put on a
    // known screen.
    QCursor::setPos(screenArea().center());
    QWidget widget;
    widget.resize(200, 100);
    Feldspar::centerOnParentOrScreen(&widget);
    EXPECT_EQ(widget.geometry().center(), screenArea().center());
}

TEST(CenterOnParentOrScreen, NoScreenThereFallsBackToThePrimaryScreen)
{
    QWidget widget;
    widget.resize(200, 100);
    const QPoint nowhere(-50000, -50000);
    // Makes sure the point really lies on no screen; otherwise the fallback would not be tested.
    ASSERT_EQ(QGuiApplication::screenAt(nowhere), nullptr);
    Feldspar::centerOnParentOrScreen(&widget, nullptr, &nowhere);
    EXPECT_EQ(widget.geometry().center(), screenArea().center());
}

// One point on the screen and the corner expected for it; name becomes the suffix of the test's
// name.
struct CornerCase
{
    const char *name;
    // The point as fractions of the area; 0.5 is the exact middle.
    double x;
    double y;
    Qt::Alignment corner;
};

class MoveToNearestScreenCornerTest : public ::testing::TestWithParam<CornerCase>
{};

TEST_P(MoveToNearestScreenCornerTest, PicksTheCorner)
{
    // On an area 800 wide starting at 0, right is 799, so the fraction 0.9 gives 719 after
    // truncation: 719 from the left and 80 from the right.
    const QRect area = screenArea();
    // right and bottom are inclusive, so the middle of [left, right] is (left + right) / 2.
    const QPoint point(area.left() + static_cast<int>(GetParam().x * (area.right() - area.left())),
                       area.top() + static_cast<int>(GetParam().y * (area.bottom() - area.top())));
    QWidget widget;
    widget.resize(120, 80);
    Feldspar::moveToNearestScreenCorner(&widget, &point);
    EXPECT_EQ(widget.geometry(), QStyle::alignedRect(Qt::LeftToRight, GetParam().corner, QSize(120, 80), area));
}

// The points differ in their two fractions, so a mix-up of the axes would show. GoogleTest
// requires the generated names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Corners, MoveToNearestScreenCornerTest,
                         ::testing::Values(CornerCase{"TopLeft", 0.1, 0.1, Qt::AlignTop | Qt::AlignLeft},
                                           CornerCase{"TopRight", 0.9, 0.2, Qt::AlignTop | Qt::AlignRight},
                                           CornerCase{"BottomLeft", 0.2, 0.9, Qt::AlignBottom | Qt::AlignLeft},
                                           CornerCase{"BottomRight", 0.8, 0.7, Qt::AlignBottom | Qt::AlignRight}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MoveToNearestScreenCorner, TheCornerChangesAtTheMiddle)
{
    // With inclusive right and bottom edges the point nearer to the far edge by one goes there.
    const QRect area = screenArea();
    const QPoint justBeforeMiddle((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    const QPoint justAfterMiddle = justBeforeMiddle + QPoint(1, 1);
    QWidget widget;
    widget.resize(10, 10);
    // The area's width decides whether the middle is a tie. With columns 0 to 799 the middle is
    // 399, at distances 399 and 400, so left wins. With columns 0 to 800 it is 400, at 400 from
    // both edges, and a tie goes right.
    const bool tie = (justBeforeMiddle.x() - area.left()) == (area.right() - justBeforeMiddle.x());
    Feldspar::moveToNearestScreenCorner(&widget, &justBeforeMiddle);
    EXPECT_EQ(widget.geometry().topLeft().x() == area.left(), !tie);
    Feldspar::moveToNearestScreenCorner(&widget, &justAfterMiddle);
    EXPECT_EQ(widget.geometry().bottomRight(), area.bottomRight());
}

TEST(MoveToNearestScreenCorner, NoScreenThereUsesThePrimaryScreensArea)
{
    // Beyond the far edges the distance to them is negative, so the comparison still picks bottom
    // and right.
    const QPoint farBottomRight(100000, 100000);
    QWidget widget;
    widget.resize(50, 40);
    Feldspar::moveToNearestScreenCorner(&widget, &farBottomRight);
    EXPECT_EQ(widget.geometry(),
              QStyle::alignedRect(Qt::LeftToRight, Qt::AlignBottom | Qt::AlignRight, QSize(50, 40), screenArea()));
}

TEST(ScreenAreaAt, GivesTheScreenOrAnEmptyRectangle)
{
    EXPECT_EQ(Feldspar::screenAreaAt(screenArea().center()), screenArea());
    const QRect none = Feldspar::screenAreaAt(QPoint(-50000, -50000));
    // There is no fallback to the primary screen here. QRect computes right as left + width - 1,
    // hence -1 for an empty rectangle at 0.
    EXPECT_EQ(none, QRect(0, 0, 0, 0));
    EXPECT_EQ(none.right(), -1);
    EXPECT_EQ(none.bottom(), -1);
}

} // namespace
