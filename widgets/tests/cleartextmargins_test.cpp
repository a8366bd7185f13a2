/*
 * Checks for line edit, combo box and spin box alike that text ends just short of the overlaid
 * buttons. A maker function builds each widget with content and hands it over as an Overlaid, so
 * one test body can add buttons through the ButtonOverlay and measure through the QLineEdit. Each
 * kind runs twice, with the buttons added before and after the first resize, since the text
 * margins must come out right in either order. All measuring is done in the coordinates of the
 * outer widget.
 */
#include "widgets/clearcombobox.h"
#include "widgets/clearlineedit.h"
#include "widgets/clearspinbox.h"

#include "testing/gui/qtprinters.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A clear widget holding content (so its clear button shows), with the line edit that shows its text.
struct Overlaid
{
    // Owns the widget; the two raw pointers refer to it or to a part of it and are valid only as
    // long as it lives.
    std::unique_ptr<QWidget> widget;
    Feldspar::ButtonOverlay *overlay;
    QLineEdit *lineEdit;
};

Overlaid lineEdit()
{
    auto edit = std::make_unique<Feldspar::ClearLineEdit>();
    edit->setText(QStringLiteral("a long text that would run under the buttons at the right end of the field"));
    // Taken before the move below, which leaves the unique_ptr null.
    Feldspar::ClearLineEdit *const raw = edit.get();
    return {std::move(edit), raw, raw};
}

Overlaid comboBox()
{
    auto combo = std::make_unique<Feldspar::ClearComboBox>();
    // The first item added to an empty combo box becomes the current one, so the field has text
    // without a further call.
    combo->addItem(QStringLiteral("a long text that would run under the buttons at the right end of the field"));
    Feldspar::ClearComboBox *const raw = combo.get();
    return {std::move(combo), raw, raw->lineEdit()};
}

Overlaid spinBox()
{
    auto spinBox = std::make_unique<Feldspar::ClearSpinBox>();
    spinBox->setRange(0, 2000000000);
    // Above the minimum, so the clear button shows, and ten digits long while still within a
    // 32-bit int.
    spinBox->setValue(1999999999);
    Feldspar::ClearSpinBox *const raw = spinBox.get();
    return {std::move(spinBox), raw, raw->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)};
}

// The text area of a line edit, as QLineEdit paints it (its contents less the text margins), in the
// coordinates of the overlaid widget.
QRect textArea(const QLineEdit &edit, const QWidget &widget)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // An editor inside another widget may have no frame of its own, and a frame width counted
    // there would shift the measured area.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect area =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).marginsRemoved(edit.textMargins());
    // An inner editor starts at an offset within the combo or spin box, while the buttons are
    // placed relative to the outer widget. For the plain line edit both are the same widget and
    // the mapping changes nothing.
    return QRect(edit.mapTo(&widget, area.topLeft()), area.size());
}

struct MarginCase
{
    const char *name;
    // A function and not a finished widget, so that the widget is made inside the running test and
    // not while the parameter list is built.
    Overlaid (*make)();
    bool buttonsBeforeSize; // buttons added before the widget gets its size (and its parts their places)
};

class ClearTextMarginsTest : public ::testing::TestWithParam<MarginCase>
{};

TEST_P(ClearTextMarginsTest, TextStopsBeforeTheButtons)
{
    const Overlaid o = GetParam().make();
    auto *const first = new QPushButton(QStringLiteral("1"));
    auto *const second = new QPushButton(QStringLiteral("2"));
    first->setFixedSize(20, 20);
    second->setFixedSize(24, 20);
    if (!GetParam().buttonsBeforeSize) {
        o.widget->resize(300, 30);
    }
    o.overlay->addButton(first);
    o.overlay->addButton(second);
    // Gives the size in the buttons-first cases; in the others the widget has this size already
    // and nothing changes.
    o.widget->resize(300, 30);
    o.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(o.widget.get()));
    QTest::qWait(20);
    QWidget *const clear = o.overlay->buttonLayout()->itemAt(0)->widget();
    ASSERT_FALSE(clear->isHidden());
    const QRect text = textArea(*o.lineEdit, *o.widget);
    // Together with the next bound this leaves a narrow band: if the clear button starts at 230,
    // the text has to end between 211 and 229.
    EXPECT_LT(text.right(), clear->geometry().left());
    // The rest is the text's: it ends just short of the buttons.
    EXPECT_GT(text.right(), clear->geometry().left() - 20);
    // Guards against margins so large that hardly any text area remains.
    EXPECT_GT(text.width(), 100);

    // The same band has to hold after resizing a visible widget, when the buttons move right with
    // the edge.
    o.widget->resize(500, 30);
    QTest::qWait(50);
    const QRect wider = textArea(*o.lineEdit, *o.widget);
    EXPECT_LT(wider.right(), clear->geometry().left());
    EXPECT_GT(wider.right(), clear->geometry().left() - 20);
}

// The names become the last part of the test names, such as ComboBoxButtonsFirst, so they have to
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Widgets, ClearTextMarginsTest,
    ::testing::Values(MarginCase{"LineEdit", lineEdit, false}, MarginCase{"LineEditButtonsFirst", lineEdit, true},
                      MarginCase{"ComboBox", comboBox, false}, MarginCase{"ComboBoxButtonsFirst", comboBox, true},
                      MarginCase{"SpinBox", spinBox, false}, MarginCase{"SpinBoxButtonsFirst", spinBox, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
