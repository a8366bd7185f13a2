/*
 * Checks how the dialog style sheet, the heading colour and the frame line colour follow from the
 * application palette, and how they reach real widgets. A test usually sets a palette through
 * setBase(), then compares the generated text or the colours of a polished label. The palette is
 * shared by the whole process, so the fixture restores it after each test. Labels must be polished
 * before their font or colour is read, because style rules take effect only then.
 */
#include "widgets/dialogstylesheet.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/qtprinters.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Starts from the current palette and replaces three roles, leaving the others alone. Every colour
// group is written, so the result does not depend on whether a widget is active or disabled.
void setBase(const QColor &base, const QColor &text = Qt::black, const QColor &window = QColor(0xef, 0xef, 0xef))
{
    QPalette palette = QGuiApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Window, window);
    }
    QGuiApplication::setPalette(palette);
}

// Each test sets the application palette it needs and gets the previous one back.
class DialogStyleSheet : public ::testing::Test
{
    // Never read: its lifetime does the work. GoogleTest builds a new fixture object for each
    // test, so one test's palette cannot leak into the next.
    const Testing::ApplicationStateKeeper applicationState;
};
using MarkAsHeading = DialogStyleSheet;
using Repolish = DialogStyleSheet;

// One base colour and which of the two heading colours it must lead to. The name becomes part of
// the test name, so it has to be unique and purely alphanumeric.
struct HeadingCase
{
    const char *name;
    QColor base;
    bool textColour; // else #003399
};

class HeadingColorTest : public DialogStyleSheet, public ::testing::WithParamInterface<HeadingCase>
{};

TEST_P(HeadingColorTest, FollowsTheBaseColour)
{
    // Differs from both black and #003399, so a match proves that the palette's text colour was
    // used.
    const QColor text(0x12, 0x34, 0x56);
    setBase(GetParam().base, text);
    EXPECT_EQ(Feldspar::headingColor(), GetParam().textColour ? text : QColor(0x00, 0x33, 0x99))
        << Feldspar::headingColor().name().toStdString();
}

// The rows straddle two limits. The greys have saturation 0, so only their value counts: 205 keeps
// #003399, 204 gives the text colour. The two HSV rows have the full value 255, so only saturation
// counts: 62 keeps #003399, 63 does not.
INSTANTIATE_TEST_SUITE_P(Palettes, HeadingColorTest,
                         ::testing::Values(HeadingCase{"White", QColor(255, 255, 255), false},
                                           // HSV value 205 is the lightest that still counts as dark... 204 is dark.
                                           HeadingCase{"ValueJustLightEnough", QColor(205, 205, 205), false},
                                           HeadingCase{"ValueJustTooDark", QColor(204, 204, 204), true},
                                           HeadingCase{"Dark", QColor(0x23, 0x26, 0x29), true},
                                           HeadingCase{"SaturationAtTheLimit", QColor::fromHsv(0, 62, 255), false},
                                           HeadingCase{"StronglyTinted", QColor::fromHsv(120, 63, 255), true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DialogStyleSheet, IsTheTemplateWithTheTwoColoursOfThePalette)
{
    setBase(Qt::white, Qt::black, QColor(0xd8, 0xd8, 0xd8));
    // Only two colours are written out; the palette(...) entries stay symbolic for the style to
    // resolve. For the frame line, darker(108) divides the value by 1.08: 0xd8 is 216, which gives
    // 200, so the line is #c8c8c8.
    const QString expected =
        QStringLiteral(
            "#mainWidget { color: palette(text); background-color: palette(base); border: none; }"
            "#bottomWidget { background-color: palette(window); color: palette(window-text); border-top: 1px solid "
            "%1; }QMessageBox QLabel, QInputDialog QLabel, *[classNames~=\"heading\"] { font-size: 12pt; color: "
            "#003399; }*[classNames~=\"input-invalid\"] { color: red; }")
            .arg(QColor(0xd8, 0xd8, 0xd8).darker(108).name());
    EXPECT_EQ(Feldspar::dialogStyleSheet(), expected);
    EXPECT_EQ(Feldspar::frameLineColor(), QColor(0xd8, 0xd8, 0xd8).darker(108));
}

TEST_F(DialogStyleSheet, DarkPaletteGivesTheTextColourForHeadings)
{
    setBase(QColor(0x23, 0x26, 0x29), QColor(0xee, 0xee, 0xee), QColor(0x31, 0x36, 0x3b));
    EXPECT_TRUE(Feldspar::dialogStyleSheet().contains(QLatin1String("font-size: 12pt; color: #eeeeee; }")));
    EXPECT_TRUE(Feldspar::dialogStyleSheet().contains(
        QStringLiteral("border-top: 1px solid %1; }").arg(QColor(0x31, 0x36, 0x3b).darker(108).name())));
}

// A palette that changes while the program runs (a dark desktop theme, the settings) reaches the
// sheet, and the windows that show it, headings included.
TEST_F(DialogStyleSheet, FollowsThePaletteIntoTheWindowsThatShowIt)
{
    setBase(Qt::white, Qt::black, QColor(0xd8, 0xd8, 0xd8));
    QWidget window;
    // Takes the function and not its result, so the sheet can be generated again after a palette
    // change.
    Feldspar::setPaletteStyleSheet(&window, Feldspar::dialogStyleSheet);
    auto *const heading = new QLabel(QStringLiteral("Heading"), &window);
    Feldspar::markAsHeading(heading);
    window.show();
    EXPECT_EQ(window.styleSheet(), Feldspar::dialogStyleSheet());
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0x00, 0x33, 0x99));

    setBase(QColor(0x23, 0x26, 0x29), QColor(0xee, 0xee, 0xee), QColor(0x31, 0x36, 0x3b));
    EXPECT_TRUE(Feldspar::dialogStyleSheet().contains(QLatin1String("font-size: 12pt; color: #eeeeee; }")));
    EXPECT_EQ(window.styleSheet(), Feldspar::dialogStyleSheet());
    // Makes sure any outstanding polishing is done before the colour is read.
    heading->ensurePolished();
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0xee, 0xee, 0xee));
}

TEST_F(MarkAsHeading, AppendsToTheClassNames)
{
    QLabel plain;
    Feldspar::markAsHeading(&plain);
    EXPECT_EQ(plain.property("classNames").toStringList(), QStringList{QStringLiteral("heading")});

    QLabel invalid;
    // The property is a string list because the sheet's ~= selector matches a single entry of it.
    // Marking must therefore append: replacing the list would lose the input-invalid rule.
    invalid.setProperty("classNames", QStringList{QStringLiteral("input-invalid")});
    Feldspar::markAsHeading(&invalid);
    EXPECT_EQ(invalid.property("classNames").toStringList(),
              (QStringList{QStringLiteral("input-invalid"), QStringLiteral("heading")}));
}

TEST_F(MarkAsHeading, HeadingsGetTheStyleSheetsFontSizeAndColour)
{
    setBase(Qt::white);
    QWidget dialog;
    dialog.setStyleSheet(Feldspar::dialogStyleSheet());
    auto *const heading = new QLabel(QStringLiteral("Heading"), &dialog);
    auto *const plain = new QLabel(QStringLiteral("Plain"), &dialog);
    Feldspar::markAsHeading(heading);
    // The dialog is never shown, and polishing normally waits for that. Without these calls the
    // labels would still have their unstyled font and palette.
    dialog.ensurePolished();
    heading->ensurePolished();
    plain->ensurePolished();
    EXPECT_EQ(heading->font().pointSize(), 12);
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0x00, 0x33, 0x99));
    EXPECT_NE(plain->palette().color(QPalette::WindowText), QColor(0x00, 0x33, 0x99));
}

TEST_F(Repolish, PicksUpChangedClassNames)
{
    QWidget dialog;
    dialog.setStyleSheet(Feldspar::dialogStyleSheet());
    auto *const label = new QLabel(QStringLiteral("Wrong"), &dialog);
    dialog.ensurePolished();
    label->ensurePolished();
    // Rules out a label that was red from the start, which would make the last check meaningless.
    ASSERT_NE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    label->setProperty("classNames", QStringList{QStringLiteral("input-invalid")});
    // Attribute selectors are evaluated when a widget is polished, so changing the property alone
    // does not restyle the label.
    Feldspar::repolish(label);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

} // namespace
