/*
 * Checks how a spin box can be cleared, where "clear" means going back to the minimum. With
 * minimumHidden set, the minimum is shown as an empty field, and the text conversions have to
 * agree on that in both directions. The built-in button works on the text of the inner line edit,
 * while the icon button of layout mode sets the value, so the tests look at text in one case and
 * at valueChanged in the other.
 */
#include "widgets/clearspinbox.h"
#include "widgets/iconbutton.h"
#include "widgets/tests/builtinclearbutton.h"

#include "testing/gui/qtprinters.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QLineEdit *lineEditOf(Feldspar::ClearSpinBox &spinBox)
{
    // Qt keeps the spin box's own accessor for its editor protected, so the editor is looked up
    // among the direct children.
    return spinBox.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// Reaches the conversions the spin box uses.
class ExposedSpinBox : public Feldspar::ClearSpinBox
{
public:
    using ClearSpinBox::textFromValue;
    using ClearSpinBox::valueFromText;
};

TEST(ClearSpinBox, MinimumHiddenShowsAnEmptyField)
{
    ExposedSpinBox spinBox;
    spinBox.setRange(0, 10);
    EXPECT_FALSE(spinBox.minimumHidden());
    EXPECT_EQ(spinBox.textFromValue(0), QStringLiteral("0"));
    spinBox.setValue(3);
    spinBox.setValue(0);
    EXPECT_EQ(spinBox.text(), QStringLiteral("0"));

    spinBox.setProperty("minimumHidden", true);
    EXPECT_TRUE(spinBox.minimumHidden());
    // Writing the property alone does not refresh the display.
    EXPECT_EQ(spinBox.text(), QStringLiteral("0"));
    // Going to 3 and back to 0 has the display written again, now with the property set.
    spinBox.setValue(3);
    spinBox.setValue(0);
    EXPECT_EQ(spinBox.text(), QString());
    EXPECT_EQ(spinBox.textFromValue(0), QString());
    EXPECT_EQ(spinBox.textFromValue(4), QStringLiteral("4"));
    // The way back from the empty text has to give the minimum, 0 here, or a hidden minimum could
    // not be read again.
    EXPECT_EQ(spinBox.valueFromText(QString()), 0);
    EXPECT_EQ(spinBox.valueFromText(QStringLiteral("7")), 7);
    spinBox.setMinimumHidden(false);
    EXPECT_EQ(spinBox.textFromValue(0), QStringLiteral("0"));
}

TEST(ClearSpinBox, PlaceholderTextIsTheLineEdits)
{
    Feldspar::ClearSpinBox spinBox;
    spinBox.setProperty("placeholderText", QStringLiteral("count"));
    // Written by property name, the text has to arrive in the inner line edit, and the getter has
    // to report the same.
    EXPECT_EQ(lineEditOf(spinBox)->placeholderText(), QStringLiteral("count"));
    EXPECT_EQ(spinBox.placeholderText(), QStringLiteral("count"));
}

TEST(ClearSpinBox, BuiltInClearButtonWithMinimumHidden)
{
    Feldspar::ClearSpinBox spinBox;
    spinBox.setRange(0, 10);
    spinBox.setMinimumHidden(true);
    spinBox.setValue(1);
    spinBox.setValue(0);
    spinBox.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spinBox));
    QWidget *const clear = Testing::builtInClearButton(*lineEditOf(spinBox));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
    EXPECT_TRUE(spinBox.property("cleared").toBool());

    // The field is empty at the hidden minimum, so this one key makes the whole text "7" and the
    // value follows while typing.
    QTest::keyClicks(lineEditOf(spinBox), QStringLiteral("7"));
    EXPECT_EQ(spinBox.value(), 7);
    EXPECT_TRUE(Testing::settlesVisible(clear, true));
    EXPECT_FALSE(spinBox.property("cleared").toBool());

    // The toolkit's button empties the field; the spin box reads it when editing ends.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(lineEditOf(spinBox)->text().isEmpty());
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
}

TEST(ClearSpinBox, ClearIconButtonInLayoutMode)
{
    Feldspar::ClearSpinBox spinBox;
    // The initial 0 lies below this range and is raised to 2, so the box starts at its minimum.
    spinBox.setRange(2, 10);
    spinBox.addButton(new QPushButton(QStringLiteral("?")));
    auto *const clear = qobject_cast<Feldspar::IconButton *>(spinBox.buttonLayout()->itemAt(0)->widget());
    ASSERT_NE(clear, nullptr);
    // Hidden although the field shows "2": in this mode the button follows the value's distance
    // from the minimum, not whether there is text.
    EXPECT_TRUE(clear->isHidden());
    spinBox.setValue(5);
    EXPECT_FALSE(clear->isHidden());
    QSignalSpy changed(&spinBox, &QSpinBox::valueChanged);
    clear->click();
    EXPECT_EQ(spinBox.value(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(clear->isHidden());
}

} // namespace
