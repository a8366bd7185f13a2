/*
 * Checks the clear button of an editable combo box in its two forms: the one Qt builds into the
 * line edit, and the IconButton that stands in the button layout once a custom button is added.
 * Each test counts currentTextChanged around a single click. The built-in button is awaited with
 * settlesVisible, while the icon button is read at once through isHidden.
 */
#include "widgets/clearcombobox.h"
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

TEST(ClearComboBox, IsEditableWithTheBuiltInClearButton)
{
    Feldspar::ClearComboBox combo;
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    EXPECT_TRUE(combo.isEditable());
    ASSERT_NE(combo.lineEdit(), nullptr);
    EXPECT_EQ(combo.builtInLineEdit(), combo.lineEdit());
    EXPECT_TRUE(combo.property("cleared").toBool());
    QWidget *const clear = Testing::builtInClearButton(*combo.lineEdit());
    ASSERT_NE(clear, nullptr);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("abc"));
    EXPECT_TRUE(Testing::settlesVisible(clear, true));
    EXPECT_FALSE(combo.property("cleared").toBool());
    // Made after the typing, so the changes from "abc" are not counted and the click alone has to
    // account for the one signal.
    QSignalSpy changed(&combo, &QComboBox::currentTextChanged);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(combo.currentText().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
}

TEST(ClearComboBox, ClearIconButtonAfterACustomButton)
{
    Feldspar::ClearComboBox combo;
    combo.addItems({QStringLiteral("first"), QStringLiteral("second")});
    combo.resize(250, 30);
    auto *const custom = new QPushButton(QStringLiteral("+"));
    custom->setFixedSize(20, 20);
    combo.addButton(custom);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    // The clear button takes place 0 although the custom button was added by the caller.
    auto *const clear = qobject_cast<Feldspar::IconButton *>(combo.buttonLayout()->itemAt(0)->widget());
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(combo.currentText(), QStringLiteral("first"));
    EXPECT_FALSE(clear->isHidden());

    QSignalSpy changed(&combo, &QComboBox::currentTextChanged);
    clear->click();
    EXPECT_TRUE(combo.currentText().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(clear->isHidden());
    combo.setCurrentIndex(1);
    EXPECT_FALSE(clear->isHidden());
    // Emptying the text from code has to hide the button just as a click does.
    combo.setEditText(QString());
    EXPECT_TRUE(clear->isHidden());

    // The buttons sit inside the edit field, left of the arrow.
    EXPECT_LT(custom->geometry().right(), combo.lineEdit()->geometry().right() + 1);
}

} // namespace
