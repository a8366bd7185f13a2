// The shared dialog look on a real X server: what the user sees, not what the style says.

#include "widgets/dialogstylesheet.h"

#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using XvfbDialogStyleSheet = Testing::XvfbTest;

// How far apart two colours are, channel by channel.
int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Whether some pixel of the area shows the colour, give or take anti-aliasing.
bool showsColour(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (distance(image.pixelColor(x, y), colour) <= 8) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(XvfbDialogStyleSheet, MainAreaButtonRowAndHeading)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Styled dialog"));
    auto *const layout = new QVBoxLayout(&dialog);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *const mainWidget = new QWidget(&dialog);
    mainWidget->setObjectName(QStringLiteral("mainWidget"));
    auto *const mainLayout = new QVBoxLayout(mainWidget);
    auto *const heading = new QLabel(QStringLiteral("Enter the password"), mainWidget);
    Feldspar::markAsHeading(heading);
    mainLayout->addWidget(heading);
    mainLayout->addWidget(new QLabel(QStringLiteral("A plain line of text below the heading."), mainWidget));
    mainLayout->addWidget(new QLineEdit(QStringLiteral("some input"), mainWidget));
    mainLayout->addStretch();
    layout->addWidget(mainWidget, 1);
    auto *const bottomWidget = new QWidget(&dialog);
    bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    auto *const bottomLayout = new QVBoxLayout(bottomWidget);
    bottomLayout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, bottomWidget));
    layout->addWidget(bottomWidget);
    dialog.setStyleSheet(Feldspar::dialogStyleSheet());
    dialog.resize(420, 220);
    dialog.move(40, 40);
    ASSERT_TRUE(Testing::showAndActivate(dialog));
    Testing::processEventsFor(200);

    Testing::saveScreenScreenshot(QStringLiteral("dialogstylesheet-xvfb-screen"));
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(dialog.winId()).toImage();
    shown.save(Testing::screenshotDirectory() + QStringLiteral("/dialogstylesheet-xvfb-dialog.png"));
    ASSERT_EQ(shown.size(), dialog.size());

    const QPalette palette = QGuiApplication::palette();
    // The empty part of the main area, right of the labels, in the base colour.
    const QPoint mainEmpty = mainWidget->mapTo(&dialog, QPoint(mainWidget->width() - 5, mainWidget->height() - 5));
    EXPECT_EQ(shown.pixelColor(mainEmpty).name(), palette.color(QPalette::Base).name());
    EXPECT_NE(palette.color(QPalette::Base), palette.color(QPalette::Window));
    // The button row in the window colour with the frame line on top.
    const QPoint bottomTop = bottomWidget->mapTo(&dialog, QPoint(5, 0));
    EXPECT_LE(distance(shown.pixelColor(bottomTop), Feldspar::frameLineColor()), 1)
        << shown.pixelColor(bottomTop).name().toStdString() << " " << Feldspar::frameLineColor().name().toStdString();
    EXPECT_EQ(shown.pixelColor(bottomTop + QPoint(0, 3)).name(), palette.color(QPalette::Window).name());
    // The heading: 12-point text in the heading colour.
    EXPECT_EQ(heading->font().pointSize(), 12);
    const QRect headingArea(heading->mapTo(&dialog, QPoint(0, 0)), heading->size());
    EXPECT_TRUE(showsColour(shown, headingArea, Feldspar::headingColor()))
        << Feldspar::headingColor().name().toStdString();
}

} // namespace
