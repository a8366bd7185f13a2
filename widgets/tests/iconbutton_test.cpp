/*
 * Exercises a small pixmap button on its own and as the widget tied to a QAction. The first tests
 * cover its defaults, its size hint, centred painting and the keys that click it. The forAction
 * tests follow the link kept on the action: a button is found by action and number through a
 * dynamic property, tracks the action's icon and text, and triggers the action when clicked.
 */
#include "widgets/iconbutton.h"

#include "testing/gui/qtprinters.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes a pixmap of one flat colour, so a test can tell which icon a button shows by reading a
// single pixel.
QIcon colouredIcon(const QColor &colour, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(IconButton, IsABorderlessButtonThatTakesNoFocus)
{
    Feldspar::IconButton button;
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(button.pixmap().isNull());
}

TEST(IconButton, PixmapPropertyAndSizeHintInLogicalPixels)
{
    // 32 device pixels at a ratio of 2 make 16 logical pixels, which is what sizeHint must report;
    // the 24 by 10 pixmap below has ratio 1 and is reported unchanged.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    Feldspar::IconButton button;
    button.setProperty("pixmap", pixmap);
    EXPECT_EQ(button.pixmap().cacheKey(), pixmap.cacheKey());
    EXPECT_EQ(button.sizeHint(), QSize(16, 16));
    button.setPixmap(QPixmap(24, 10));
    EXPECT_EQ(button.sizeHint(), QSize(24, 10));
}

TEST(IconButton, PaintsThePixmapCentred)
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::red);
    Feldspar::IconButton button;
    button.setPixmap(pixmap);
    button.resize(41, 31);
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Empty render flags leave out the window background, so the white fill stays visible wherever
    // the pixmap is not painted.
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // x = 40 / 2 - 15 / 2 = 13, y = 30 / 2 - 15 / 2 = 8; 16 by 16 logical pixels.
    EXPECT_EQ(image.pixelColor(13, 8), QColor(Qt::red));
    // The last covered pixel is 13 + 15 = 28 across and 8 + 15 = 23 down; the four checks after it
    // probe one pixel beyond each edge.
    EXPECT_EQ(image.pixelColor(28, 23), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(12, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(29, 23), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(13, 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(13, 24), QColor(Qt::white));
}

// One key press and the number of clicked signals it must give. The name becomes the suffix of the
// test's name, so it must be unique and made of letters and digits.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
};

class IconButtonKeyTest : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(IconButtonKeyTest, ReturnAndEnterClickWithoutModifiers)
{
    Feldspar::IconButton button;
    QSignalSpy clicked(&button, &Feldspar::IconButton::clicked);
    QKeyEvent press(QEvent::KeyPress, GetParam().key, GetParam().modifiers);
    // Key events start out accepted, so ignore() is needed for the check below to prove that the
    // button accepted it. That holds even for keys that do not click.
    press.ignore();
    QCoreApplication::sendEvent(&button, &press);
    EXPECT_TRUE(press.isAccepted());
    QKeyEvent release(QEvent::KeyRelease, GetParam().key, GetParam().modifiers);
    release.ignore();
    QCoreApplication::sendEvent(&button, &release);
    EXPECT_TRUE(release.isAccepted());
    EXPECT_EQ(clicked.count(), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Keys, IconButtonKeyTest,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 1},
                                           KeyCase{"Enter", Qt::Key_Enter, Qt::NoModifier, 1},
                                           KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, 0},
                                           KeyCase{"CtrlEnter", Qt::Key_Enter, Qt::ControlModifier, 0},
                                           KeyCase{"OtherKey", Qt::Key_A, Qt::NoModifier, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(IconButtonForAction, OneButtonPerActionAndOverlay)
{
    QAction action(QStringLiteral("Reveal"));
    // The button has no parent, so unique_ptr must free it; being declared after the action, it
    // goes first. The repeat call below returns the same object and must not be wrapped again.
    const std::unique_ptr<Feldspar::IconButton> first(Feldspar::IconButton::forAction(&action, 1234));
    EXPECT_EQ(Feldspar::IconButton::forAction(&action, 1234), first.get());
    EXPECT_EQ(Feldspar::IconButton::existingForAction(&action, 1234), first.get());
    const std::unique_ptr<Feldspar::IconButton> second(Feldspar::IconButton::forAction(&action, 98765));
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(action.property("iconButton-1234").value<QPointer<Feldspar::IconButton>>(), first.get());
    EXPECT_EQ(action.property("iconButton-98765").value<QPointer<Feldspar::IconButton>>(), second.get());
    EXPECT_EQ(Feldspar::IconButton::existingForAction(&action, 5), nullptr);
}

TEST(IconButtonForAction, ADeletedButtonLeavesNoDanglingEntry)
{
    QAction action(QStringLiteral("Reveal"));
    Feldspar::IconButton *const first = Feldspar::IconButton::forAction(&action, 7);
    // The property holds a QPointer, which turns null with the deletion, so the next forAction
    // makes a fresh button instead of returning a stale pointer.
    delete first;
    EXPECT_TRUE(action.property("iconButton-7").value<QPointer<Feldspar::IconButton>>().isNull());
    EXPECT_EQ(Feldspar::IconButton::existingForAction(&action, 7), nullptr);
    const std::unique_ptr<Feldspar::IconButton> again(Feldspar::IconButton::forAction(&action, 7));
    ASSERT_NE(again.get(), nullptr);
    EXPECT_EQ(again->toolTip(), QStringLiteral("Reveal"));
}

TEST(IconButtonForAction, FollowsTheActionAndTriggersIt)
{
    QAction action(colouredIcon(Qt::green), QStringLiteral("Reveal"));
    const std::unique_ptr<Feldspar::IconButton> button(Feldspar::IconButton::forAction(&action, 1));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Reveal"));
    EXPECT_EQ(button->pixmap().toImage().pixelColor(3, 3), QColor(Qt::green));

    // The new icon is 24 pixels wide, not 16, to show that the button takes its size from the
    // icon.
    action.setIcon(colouredIcon(Qt::blue, 24));
    EXPECT_EQ(button->pixmap().size(), QSize(24, 24));
    EXPECT_EQ(button->pixmap().toImage().pixelColor(3, 3), QColor(Qt::blue));
    action.setText(QStringLiteral("Hide"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Hide"));

    QSignalSpy triggered(&action, &QAction::triggered);
    button->click();
    EXPECT_EQ(triggered.count(), 1);
}

TEST(IconButtonForAction, EmptyTextGivesTheToolTipAndNoSizesGiveSixteenPixels)
{
    QAction action;
    action.setToolTip(QStringLiteral("Only a tool tip"));
    // A scalable icon lists no sizes.
    action.setIcon(QIcon(QStringLiteral(":/feldspar/icons/hicolor/48x48/apps/qtcreator.svg")));
    ASSERT_TRUE(action.icon().availableSizes().isEmpty());
    const std::unique_ptr<Feldspar::IconButton> button(Feldspar::IconButton::forAction(&action, 1));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Only a tool tip"));
    EXPECT_EQ(button->pixmap().size(), QSize(16, 16));
}

} // namespace
