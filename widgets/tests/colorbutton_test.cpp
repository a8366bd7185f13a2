/*
 * Checks a button that holds a colour, paints it as a swatch, and lets it be changed by a colour
 * dialog or by drag and drop. The painting tests grab the button into an image and sample fixed
 * points, so they depend on the size set by grabImage. The dialog and drag tests enter nested
 * event loops, so whatever ends such a loop is arranged before the call that starts it.
 * Throughout, colorChanged is counted to show that it comes only with a colour that differs from
 * the present one. The last test makes the whole drag with a real pointer.
 */
#include "widgets/colorbutton.h"

#include "testing/gui/modalanswerer.h"
#include "testing/gui/realinput.h"

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Feldspar::ColorButton;

// The button is 60 x 30: the swatch spans (4, 4) to (55, 25) and its checker squares start at the
// brush origin (10, 10), so (12, 12) lies on a white square and (22, 12) on a black one.
constexpr QPoint onWhiteSquare(12, 12);
constexpr QPoint onBlackSquare(22, 12);

QImage grabImage(ColorButton &button)
{
    // The sample points hold only for this size, so it is set on each grab, whatever size the
    // button had before.
    button.resize(60, 30);
    return button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

::testing::AssertionResult nearColor(const QColor &actual, const QColor &expected)
{
    // Blending rounds each channel, so results may be off by a step or so.
    const int tolerance = 2;
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

QColor pixel(const QImage &image, QPoint point)
{
    return image.pixelColor(point);
}

TEST(ColorButton, StartsInvalidAndEmitsOnlyForNewColors)
{
    ColorButton button;
    QSignalSpy changed(&button, &ColorButton::colorChanged);
    EXPECT_FALSE(button.color().isValid());
    EXPECT_TRUE(button.isBackgroundCheckered());
    EXPECT_TRUE(button.acceptDrops());

    // The colour is invalid from the start, so setting an invalid one is no change.
    button.setColor(QColor());
    EXPECT_EQ(changed.count(), 0);

    button.setColor(Qt::red);
    // The repeated red must not signal again, which leaves the count at one.
    button.setColor(Qt::red);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(button.color(), QColor(Qt::red));
}

TEST(ColorButton, OpaqueSwatchCoversTheCheckers)
{
    ColorButton button;
    button.setColor(QColor(0, 0, 255));
    const QImage image = grabImage(button);
    EXPECT_TRUE(nearColor(pixel(image, onWhiteSquare), QColor(0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(image, onBlackSquare), QColor(0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(image, QPoint(50, 20)), QColor(0, 0, 255)));
}

TEST(ColorButton, TranslucentSwatchShowsTheCheckersThrough)
{
    ColorButton button;
    // With alpha 128, white lets 255 - 128 = 127 of green and blue through, and over black red
    // comes to 128; these are the values expected below.
    button.setColor(QColor(255, 0, 0, 128));
    const QImage image = grabImage(button);
    // Red at half opacity over white and over black.
    EXPECT_TRUE(nearColor(pixel(image, onWhiteSquare), QColor(255, 127, 127)));
    EXPECT_TRUE(nearColor(pixel(image, onBlackSquare), QColor(128, 0, 0)));
    // The squares alternate along both axes.
    EXPECT_TRUE(nearColor(pixel(image, QPoint(12, 22)), QColor(128, 0, 0)));
    // One step along each axis brings white back: the squares to the left of this one and above it
    // are both black.
    EXPECT_TRUE(nearColor(pixel(image, QPoint(22, 22)), QColor(255, 127, 127)));
}

TEST(ColorButton, WithoutCheckersTheSwatchIsDrawnOnTheButtonFace)
{
    ColorButton button;
    button.setColor(QColor(255, 0, 0, 128));
    button.setBackgroundCheckered(false);
    EXPECT_FALSE(button.isBackgroundCheckered());
    const QImage image = grabImage(button);
    // Without the pattern the two points, which differ when checkered, have to look the same.
    EXPECT_EQ(pixel(image, onWhiteSquare), pixel(image, onBlackSquare));
    EXPECT_FALSE(nearColor(pixel(image, onWhiteSquare), QColor(255, 127, 127)));
    EXPECT_FALSE(nearColor(pixel(image, onWhiteSquare), QColor(128, 0, 0)));
    // The colour of the face depends on the style, so only a red tint is asked for; it shows that
    // the swatch is still drawn.
    EXPECT_GT(pixel(image, onWhiteSquare).red(), pixel(image, onWhiteSquare).green());
}

TEST(ColorButton, DisabledButtonShowsNoSwatch)
{
    ColorButton red;
    red.setColor(Qt::red);
    red.setEnabled(false);
    ColorButton blue;
    blue.setColor(Qt::blue);
    blue.setEnabled(false);
    // Whole images are compared, so no trace of either colour may remain, wherever it might be
    // painted.
    EXPECT_EQ(grabImage(red), grabImage(blue));
}

TEST(ColorButton, ClickAsksTheColorDialogWithAlphaFromTheCurrentColor)
{
    ColorButton button;
    button.setColor(QColor(10, 20, 30));
    QSignalSpy changed(&button, &ColorButton::colorChanged);

    Testing::ModalAnswerer answerer;
    // Set up before the click, because click() returns only after the dialog has been closed.
    answerer.answer(QStringLiteral("OK"), [&](QWidget &modal) {
        auto *dialog = qobject_cast<QColorDialog *>(&modal);
        // A failed ASSERT returns from this lambda only, not from the test, but it keeps the null
        // pointer from being used in the lines after it.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &button);
        EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
        // An alpha below 255 shows that opacity comes back from the dialog along with the colour.
        dialog->setCurrentColor(QColor(200, 100, 50, 70));
    });
    button.click();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(button.color(), QColor(200, 100, 50, 70));
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColorButton, CancellingOrKeepingTheColorInTheDialogChangesNothing)
{
    ColorButton button;
    button.setColor(QColor(10, 20, 30));
    QSignalSpy changed(&button, &ColorButton::colorChanged);

    Testing::ModalAnswerer answerer;
    // Two answers for the two clicks below: one picks green and then cancels, the other accepts
    // the colour as it stands. Neither may change the button or emit.
    answerer.answer(QStringLiteral("Cancel"),
                    [](QWidget &modal) { static_cast<QColorDialog &>(modal).setCurrentColor(Qt::green); });
    answerer.answer(QStringLiteral("OK"));
    button.click();
    EXPECT_EQ(button.color(), QColor(10, 20, 30));
    button.click();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(button.color(), QColor(10, 20, 30));
    EXPECT_EQ(changed.count(), 0);
}

// Sends a press at (10, 10) and a move dx pixels to the right with the left button held; returns
// the colour of the drag that started, invalid when none did.
QColor dragStartedByMove(ColorButton &button, int dx)
{
    const QPoint start(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, start, button.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);

    QColor dragged;
    // The platform runs the drag in a nested loop that Escape ends.
    QTimer::singleShot(0, &button, [&button] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &escape);
    });
    const QPoint end = start + QPoint(dx, 0);
    // A move has no button of its own, hence NoButton first; the held left button is in the second
    // argument, the state of all buttons.
    QMouseEvent move(QEvent::MouseMove, end, button.mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    // The drag object is a child of the button and can still be found after its loop has ended,
    // which is how the helper tells whether a drag took place.
    if (auto *drag = button.findChild<QDrag *>()) {
        dragged = qvariant_cast<QColor>(drag->mimeData()->colorData());
        EXPECT_FALSE(drag->pixmap().isNull());
        EXPECT_EQ(drag->pixmap().size(), QSize(24, 24));
        // The drag takes the place of the click, so the button must not be left looking pressed.
        EXPECT_FALSE(button.isDown());
        // Removed at once, so that a later call on the same button cannot find this drag and take
        // it for a new one.
        delete drag;
    }
    // Released outside, so a press that started no drag is no click either.
    const QPoint outside(-50, -50);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, button.mapToGlobal(outside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    return dragged;
}

TEST(ColorButton, DragStartsOnlyBeyondTheStartDragDistance)
{
    ColorButton button;
    button.resize(100, 30);
    button.setColor(QColor(1, 2, 3));
    const int distance = QApplication::startDragDistance();
    // The limit itself does not count as beyond. With a distance of 10, the press at x = 10 and a
    // move to 20 start nothing, while a move to 21 starts the drag.
    EXPECT_FALSE(dragStartedByMove(button, distance).isValid());
    EXPECT_EQ(dragStartedByMove(button, distance + 1), QColor(1, 2, 3));
}

TEST(ColorButton, ColorDragHoversAndDrops)
{
    ColorButton button;
    button.setColor(Qt::blue);
    QSignalSpy changed(&button, &ColorButton::colorChanged);
    QMimeData mime;
    mime.setColorData(QColor(Qt::yellow));

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // While the drag hovers, the swatch previews the dragged colour; the signal count checked
    // after the leave shows that this alone sets nothing.
    EXPECT_TRUE(nearColor(pixel(grabImage(button), onWhiteSquare), Qt::yellow));

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&button, &leave);
    // Leaving without a drop has to bring back the button's own colour.
    EXPECT_TRUE(nearColor(pixel(grabImage(button), onWhiteSquare), Qt::blue));
    EXPECT_EQ(changed.count(), 0);

    // A drop follows an enter in a real drag, so the enter is sent again after the leave.
    QCoreApplication::sendEvent(&button, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(button.color(), QColor(Qt::yellow));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(nearColor(pixel(grabImage(button), onWhiteSquare), Qt::yellow));

    // Dropping the colour the button has already changes nothing.
    QCoreApplication::sendEvent(&button, &enter);
    // The button is yellow by now, so this second drop of yellow has to leave the count at one.
    QCoreApplication::sendEvent(&button, &drop);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColorButton, TextDragIsIgnored)
{
    ColorButton button;
    button.setColor(Qt::blue);
    QMimeData mime;
    // The text spells a colour, but QMimeData keeps text and colour data as separate formats, and
    // only the latter is taken.
    mime.setText(QStringLiteral("#ffff00"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(nearColor(pixel(grabImage(button), onWhiteSquare), Qt::blue));
}

using XvfbColorButton = Testing::XvfbTest;

// A real drag with the mouse from one button onto another, through the X server's drag and drop.
TEST_F(XvfbColorButton, DraggingOneButtonOntoAnotherCopiesItsColor)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *source = new ColorButton;
    auto *target = new ColorButton;
    source->setMinimumSize(80, 40);
    target->setMinimumSize(80, 40);
    layout->addWidget(source);
    // Keeps the buttons apart, so the pointer has to leave the source and cross the bare window
    // before it reaches the target.
    layout->addSpacing(60);
    layout->addWidget(target);
    source->setColor(QColor(20, 160, 40));
    target->setColor(QColor(200, 30, 30));
    window.move(100, 100);
    ASSERT_TRUE(Testing::showAndActivate(window));
    QSignalSpy changed(target, &ColorButton::colorChanged);

    // One xdotool run for the whole gesture: once the drag starts, Qt waits in its own loop for the
    // release, so the events must not wait for this thread.
    const QPoint from = source->mapToGlobal(source->rect().center());
    const QPoint to = target->mapToGlobal(target->rect().center());
    auto coords = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList args;
    args << QStringLiteral("mousemove") << coords(from) << QStringLiteral("mousedown") << QStringLiteral("1");
    // The last step gives exactly the target's centre. The centres lie at least 40 + 60 + 40 = 140
    // pixels apart, so each step covers 28 or more, well over Qt's default drag distance of 10.
    // The pauses let the moves arrive one by one.
    for (int step = 1; step <= 5; ++step) {
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
             << coords(from + (to - from) * step / 5);
    }
    // The pause before the release lets the target take in the last move, so that the drop falls
    // on it.
    args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    // Waits with the event loop running, because both buttons need their events while xdotool
    // works; a blocking wait would stall the drag. The pauses add up to 0.8 seconds, so 15 seconds
    // is only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    // The drop may still be on its way when xdotool has exited.
    Testing::processEventsFor(200);

    EXPECT_EQ(target->color(), QColor(20, 160, 40));
    EXPECT_EQ(changed.count(), 1);
    // The drag copies the colour, so the source has to keep its own.
    EXPECT_EQ(source->color(), QColor(20, 160, 40));
}

} // namespace
