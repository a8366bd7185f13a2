#include "gui/fielddelegate.h"
#include "gui/fieldmodel.h"

#include "storefile/tree/accountentry.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>

#include "testing/casename.h"

#include <gtest/gtest.h>

namespace {

using QtGui::PasswordVisibility;

struct EchoCase
{
    const char *name;
    PasswordVisibility visibility;
    int row;
    int column;
    QLineEdit::EchoMode expected;
};

class FieldDelegateTest : public ::testing::TestWithParam<EchoCase>
{
protected:
    FieldDelegateTest()
    {
        account.fields().emplace_back(&account, "user", "jo");
        // The two fields are rows 0 and 1, which makes row 2 the empty last row that one of the
        // cases edits.
        account.fields().emplace_back(&account, "password", "secret");
        account.fields().back().setType(Io::FieldType::Password);
        model.setAccountEntry(&account);
    }

    // Declared before the model, which keeps a pointer to it, so that it is destroyed after the
    // model.
    Io::AccountEntry account;
    QtGui::FieldModel model;
    QtGui::FieldDelegate delegate;
};

TEST_P(FieldDelegateTest, FillsTheEditorWithTheClearTextAndSetsTheEcho)
{
    const auto &c = GetParam();
    model.setPasswordVisibility(c.visibility);
    QLineEdit editor;
    // An editor used again for this cell after a cell that hid its text, and the other way round.
    editor.setEchoMode(c.expected == QLineEdit::Normal ? QLineEdit::Password : QLineEdit::Normal);
    const auto index = model.index(c.row, c.column);
    delegate.setEditorData(&editor, index);
    EXPECT_EQ(editor.text(), model.data(index, Qt::EditRole).toString());
    EXPECT_EQ(editor.echoMode(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FieldDelegateTest,
    ::testing::Values(EchoCase{"PasswordValueNever", PasswordVisibility::Never, 1, 1, QLineEdit::Password},
                      EchoCase{"PasswordValueOnlyWhenEditing", PasswordVisibility::OnlyWhenEditing, 1, 1,
                               QLineEdit::Normal},
                      EchoCase{"PasswordValueAlways", PasswordVisibility::Always, 1, 1, QLineEdit::Normal},
                      EchoCase{"PasswordNameNever", PasswordVisibility::Never, 1, 0, QLineEdit::Normal},
                      EchoCase{"NormalValueNever", PasswordVisibility::Never, 0, 1, QLineEdit::Normal},
                      EchoCase{"LastRowValueNever", PasswordVisibility::Never, 2, 1, QLineEdit::Normal}),
    Testing::caseName);

TEST_F(FieldDelegateTest, CommittingAHiddenValueUnchangedWritesTheSameClearValue)
{
    model.setPasswordVisibility(PasswordVisibility::Never);
    QLineEdit editor;
    const auto index = model.index(1, 1);
    delegate.setEditorData(&editor, index);
    EXPECT_EQ(editor.text(), QStringLiteral("secret"));
    // Had the editor been filled with the masked display text, committing it untouched would
    // replace the password with bullets.
    delegate.setModelData(&editor, &model, index);
    EXPECT_EQ(account.fields()[1].value(), "secret");
}

TEST(FieldDelegate, OnAnotherModelGivesTheEditTextWithNormalEcho)
{
    QStandardItemModel other(1, 2);
    other.setData(other.index(0, 1), QStringLiteral("text"), Qt::EditRole);
    QtGui::FieldDelegate delegate;
    QLineEdit editor;
    // Starts hidden, so the final check proves that the delegate sets the echo mode itself for a
    // model without fields.
    editor.setEchoMode(QLineEdit::Password);
    delegate.setEditorData(&editor, other.index(0, 1));
    EXPECT_EQ(editor.text(), QStringLiteral("text"));
    EXPECT_EQ(editor.echoMode(), QLineEdit::Normal);
}

TEST(FieldDelegate, LeavesOtherEditorsToTheBase)
{
    QStandardItemModel other(1, 1);
    other.setData(other.index(0, 0), 7, Qt::EditRole);
    QtGui::FieldDelegate delegate;
    // A spin box has no echo mode; its number has to arrive through the ordinary editor handling.
    QSpinBox editor;
    delegate.setEditorData(&editor, other.index(0, 0));
    EXPECT_EQ(editor.value(), 7);
}

} // namespace
