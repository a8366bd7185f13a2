#include "gui/fieldmodel.h"

#include "entrytree.h"
#include "modeltester.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>

#include "testing/casename.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using QtGui::FieldModel;
using QtGui::PasswordVisibility;

// A recorded dataChanged signal holds the top left index, the bottom right index and the roles, so
// the roles are argument 2.
QList<int> roles(const QList<QVariant> &dataChanged)
{
    return dataChanged[2].value<QList<int>>();
}

class FieldModelTest : public ::testing::Test
{
protected:
    FieldModelTest()
    {
        // The fields go straight into the account, so the model is tied to it only once they are
        // all there.
        account.fields().emplace_back(&account, "user", "jo");
        // Eight characters, nine bytes.
        account.fields().emplace_back(&account, "password", "p\xC3\xA4sswort");
        account.fields().back().setType(Io::FieldType::Password);
        model.setAccountEntry(&account);
    }

    // Reads the account and not the model, so tests see what was really stored.
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto &field : account.fields()) {
            names.emplace_back(field.name());
        }
        return names;
    }
    // Replaces all fields by ones with the given names. The model must be reset first: the fields
    // change here without any row signals, and tying the same account again would do nothing if
    // the model still had it.
    void setNames(std::initializer_list<const char *> names)
    {
        model.reset();
        account.fields().clear();
        for (const auto *const name : names) {
            account.fields().emplace_back(&account, name, "v");
        }
        model.setAccountEntry(&account);
    }

    // Declared before the model, which points to it, so that it outlives the model.
    Io::AccountEntry account{"account"};
    FieldModel model;
};

TEST(FieldModelWithoutAccount, HasNoRowsAndRefusesEveryEdit)
{
    FieldModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.field(0), nullptr);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x")));
    EXPECT_FALSE(model.insertRows(0, 1));
    EXPECT_FALSE(model.removeRows(0, 1));
    EXPECT_FALSE(model.moveRows(QModelIndex(), 0, 1, QModelIndex(), 0));
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model.passwordVisibility(), PasswordVisibility::OnlyWhenEditing);
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    model.setPasswordVisibility(PasswordVisibility::Never);
    EXPECT_EQ(changed.size(), 0);
}

TEST(FieldModelWithoutFields, ShowsOnlyTheLastRow)
{
    Io::AccountEntry account;
    FieldModel model;
    model.setAccountEntry(&account);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0), QtGui::IsLastRowRole), QVariant(true));
    // The last row answers with a valid variant holding an empty string, unlike a cell that does
    // not exist, whose variant is invalid.
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(QString()));
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant(QString()));
    EXPECT_EQ(model.field(0), nullptr);
    // No field, so no value cell to announce.
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    model.setPasswordVisibility(PasswordVisibility::Always);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(model.passwordVisibility(), PasswordVisibility::Always);
}

TEST_F(FieldModelTest, PassesTheModelTester)
{
    GuiTesting::ModelTester tester(&model);
    // The field names go through these steps: "user", "password", "mail"; then two empty names in
    // front; then "", "user", "password", "", "mail"; then "", "mail", "", "user", "password"; and
    // after the removal "", "user", "password". The tester stays attached to the model throughout.
    ASSERT_TRUE(model.setData(model.index(2, 0), QStringLiteral("mail"), Qt::EditRole));
    ASSERT_TRUE(model.insertRows(0, 2));
    ASSERT_TRUE(model.moveRows(QModelIndex(), 0, 1, QModelIndex(), 3));
    ASSERT_TRUE(model.moveRows(QModelIndex(), 3, 2, QModelIndex(), 0));
    ASSERT_TRUE(model.removeRows(1, 2));
    ASSERT_TRUE(model.setData(model.index(2, 0), QString(), Qt::EditRole));
    model.setPasswordVisibility(PasswordVisibility::Always);
    model.reset();
    model.setAccountEntry(&account);
}

struct RoleCase
{
    const char *name;
    int row;
    int column;
    int role;
    // An invalid variant means that the model has no answer for this role.
    QVariant expected;
};

class FieldModelDataTest : public FieldModelTest, public ::testing::WithParamInterface<RoleCase>
{};

TEST_P(FieldModelDataTest, GivesEachRolesValue)
{
    const auto &c = GetParam();
    const auto value = model.data(model.index(c.row, c.column), c.role);
    EXPECT_EQ(value.isValid(), c.expected.isValid());
    EXPECT_EQ(value, c.expected);
    if (c.expected.isValid()) {
        // Comparing variants can convert between numeric types, so an int 1 could pass for true.
        // Comparing the types as well keeps the two apart.
        EXPECT_EQ(value.userType(), c.expected.userType());
    }
}

// The second letter takes two bytes in UTF-8, so 1 + 2 + 6 bytes give nine bullets for eight
// characters.
const QString mask = QString(9, QChar(0x2022));
const QString clear = QString::fromUtf8("p\xC3\xA4sswort");

// Only the display and edit roles depend on the column. The model's own roles answer for the whole
// row: the key comes from the value column here, and the actual value from the name column. On the
// last row the texts are empty and the password flag is false, but the type is invalid, since
// there is no field to have one.
INSTANTIATE_TEST_SUITE_P(Roles, FieldModelDataTest,
                         ::testing::Values(RoleCase{"NameDisplay", 0, 0, Qt::DisplayRole, QStringLiteral("user")},
                                           RoleCase{"ValueDisplay", 0, 1, Qt::DisplayRole, QStringLiteral("jo")},
                                           RoleCase{"NameEdit", 1, 0, Qt::EditRole, QStringLiteral("password")},
                                           RoleCase{"FieldType", 1, 0, QtGui::FieldTypeRole, 1},
                                           RoleCase{"NormalType", 0, 1, QtGui::FieldTypeRole, 0},
                                           RoleCase{"Key", 1, 1, QtGui::KeyRole, QStringLiteral("password")},
                                           RoleCase{"IsPassword", 1, 0, QtGui::IsPasswordRole, true},
                                           RoleCase{"IsNotPassword", 0, 0, QtGui::IsPasswordRole, false},
                                           RoleCase{"ActualValue", 1, 0, QtGui::ActualValueRole, clear},
                                           RoleCase{"IsLastRowOnAField", 0, 0, QtGui::IsLastRowRole, false},
                                           RoleCase{"OtherRole", 0, 0, Qt::ToolTipRole, QVariant()},
                                           RoleCase{"LastRowName", 2, 0, Qt::DisplayRole, QString()},
                                           RoleCase{"LastRowValue", 2, 1, Qt::EditRole, QString()},
                                           RoleCase{"LastRowType", 2, 0, QtGui::FieldTypeRole, QVariant()},
                                           RoleCase{"LastRowKey", 2, 0, QtGui::KeyRole, QString()},
                                           RoleCase{"LastRowValueRole", 2, 0, QtGui::ValueRole, QString()},
                                           RoleCase{"LastRowIsPassword", 2, 0, QtGui::IsPasswordRole, false},
                                           RoleCase{"LastRowActualValue", 2, 0, QtGui::ActualValueRole, QString()},
                                           RoleCase{"LastRowIsLastRow", 2, 1, QtGui::IsLastRowRole, true},
                                           RoleCase{"LastRowOtherRole", 2, 0, Qt::ToolTipRole, QVariant()}),
                         Testing::caseName);

TEST_F(FieldModelTest, OutsideTheTableThereIsNoData)
{
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    // Two fields and the last row make rows 0 to 2, so row 3 is the first one outside.
    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_FALSE(model.index(0, 2).isValid());
    // The table is flat: a cell used as parent has neither rows nor columns.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
}

struct MaskCase
{
    const char *name;
    PasswordVisibility visibility;
    bool masked;
};

class FieldModelMaskTest : public FieldModelTest, public ::testing::WithParamInterface<MaskCase>
{};

// Masking touches the display and value roles, while the edit and actual value roles stay clear
// under every visibility. OnlyWhenEditing and Never therefore look alike in the model; they differ
// in the echo mode that the delegate gives the editor.
TEST_P(FieldModelMaskTest, MasksPasswordValuesOneBulletPerByte)
{
    model.setPasswordVisibility(GetParam().visibility);
    const auto shown = GetParam().masked ? mask : clear;
    const auto value = model.index(1, 1);
    EXPECT_EQ(model.data(value, Qt::DisplayRole), QVariant(shown));
    EXPECT_EQ(model.data(value, QtGui::ValueRole), QVariant(shown));
    EXPECT_EQ(model.data(value, Qt::EditRole), QVariant(clear));
    EXPECT_EQ(model.data(value, QtGui::ActualValueRole), QVariant(clear));
    // A normal field is never masked.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole), QVariant(QStringLiteral("jo")));
    EXPECT_EQ(model.data(model.index(0, 1), QtGui::ValueRole), QVariant(QStringLiteral("jo")));
}

INSTANTIATE_TEST_SUITE_P(Visibilities, FieldModelMaskTest,
                         ::testing::Values(MaskCase{"Always", PasswordVisibility::Always, false},
                                           MaskCase{"OnlyWhenEditing", PasswordVisibility::OnlyWhenEditing, true},
                                           MaskCase{"Never", PasswordVisibility::Never, true}),
                         Testing::caseName);

TEST_F(FieldModelTest, EveryVisibilityChangeAnnouncesTheValueColumn)
{
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    // This is already the current visibility, yet the change is still announced.
    model.setPasswordVisibility(PasswordVisibility::OnlyWhenEditing);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 1));
    // The range ends at row 1, the last field. The empty last row has no value to mask or show.
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(1, 1));
    EXPECT_EQ(roles(changed[0]), (QList<int>{Qt::DisplayRole, Qt::EditRole}));
    // Setting by property name goes through the meta-object system, which needs the enum as a
    // registered type.
    EXPECT_TRUE(model.setProperty("passwordVisibility", QVariant::fromValue(PasswordVisibility::Never)));
    EXPECT_EQ(model.passwordVisibility(), PasswordVisibility::Never);
    EXPECT_EQ(changed.size(), 2);
}

struct SetCase
{
    const char *name;
    int column;
    int role;
    QVariant value;
    // Compared as a list, so the order of the roles counts too.
    QList<int> announced;
    const char *fieldName;
    const char *fieldValue;
    Io::FieldType type;
};

class FieldModelSetDataTest : public FieldModelTest, public ::testing::WithParamInterface<SetCase>
{};

TEST_P(FieldModelSetDataTest, ChangesTheFieldAndAnnouncesItsRoles)
{
    const auto &c = GetParam();
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    const auto index = model.index(0, c.column);
    ASSERT_TRUE(model.setData(index, c.value, c.role));
    ASSERT_EQ(changed.size(), 1);
    // The announced cell is the one passed in, even if the role changes what the other column
    // shows. Setting the key through column 1 changes the name but announces column 1.
    EXPECT_EQ(changed[0][0].toModelIndex(), index);
    EXPECT_EQ(roles(changed[0]), c.announced);
    const auto &field = account.fields()[0];
    EXPECT_EQ(field.name(), c.fieldName);
    EXPECT_EQ(field.value(), c.fieldValue);
    EXPECT_EQ(field.type(), c.type);
}

// The numbers 0 and 2 are Qt's display and edit roles; those from 257 on are the model's own, as
// listed in its roleNames().
const QList<int> nameRoles{0, 2, 258};
const QList<int> valueRoles{0, 2, 259, 261};
// A new type can mask or unmask the value, so the display and value roles are announced along with
// the type and password roles.
const QList<int> typeRoles{0, 259, 257, 260};

// The edit role picks name or value by column, whereas the model's own roles ignore the column. A
// type may come as text that converts to a number, such as "1". Setting the name it already has
// still succeeds and is announced.
INSTANTIATE_TEST_SUITE_P(
    Roles, FieldModelSetDataTest,
    ::testing::Values(
        SetCase{"EditName", 0, Qt::EditRole, QStringLiteral("login"), nameRoles, "login", "jo", Io::FieldType::Normal},
        SetCase{"EditValue", 1, Qt::EditRole, QString::fromUtf8("\xC3\xBC"), valueRoles, "user", "\xC3\xBC",
                Io::FieldType::Normal},
        SetCase{"Key", 1, QtGui::KeyRole, QStringLiteral("login"), nameRoles, "login", "jo", Io::FieldType::Normal},
        SetCase{"Value", 0, QtGui::ValueRole, QStringLiteral("x"), valueRoles, "user", "x", Io::FieldType::Normal},
        SetCase{"ActualValue", 0, QtGui::ActualValueRole, QStringLiteral("x"), valueRoles, "user", "x",
                Io::FieldType::Normal},
        SetCase{"TypePassword", 0, QtGui::FieldTypeRole, 1, typeRoles, "user", "jo", Io::FieldType::Password},
        SetCase{"TypeFromText", 0, QtGui::FieldTypeRole, QStringLiteral("1"), typeRoles, "user", "jo",
                Io::FieldType::Password},
        SetCase{"IsPassword", 1, QtGui::IsPasswordRole, true, typeRoles, "user", "jo", Io::FieldType::Password},
        SetCase{"SameNameAgain", 0, Qt::EditRole, QStringLiteral("user"), nameRoles, "user", "jo",
                Io::FieldType::Normal}),
    Testing::caseName);

TEST_F(FieldModelTest, RefusedEditsChangeNothing)
{
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    // A row with a field refuses the display role, although the last row accepts it.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
    // The valid types are 0 and 1, so 2 and -1 are out of range and "abc" is no number at all.
    EXPECT_FALSE(model.setData(model.index(0, 0), 2, QtGui::FieldTypeRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), -1, QtGui::FieldTypeRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("abc"), QtGui::FieldTypeRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), true, QtGui::IsLastRowRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::ToolTipRole));
    EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    // The last row takes only a non-empty text through the display or edit role.
    EXPECT_FALSE(model.setData(model.index(2, 0), QString(), Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(2, 0), QStringLiteral("x"), QtGui::KeyRole));
    EXPECT_FALSE(model.setData(model.index(2, 0), 1, QtGui::FieldTypeRole));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(account.fields().size(), 2u);
    EXPECT_EQ(account.fields()[0].name(), "user");
    EXPECT_EQ(account.fields()[0].type(), Io::FieldType::Normal);
}

TEST_F(FieldModelTest, TypingIntoTheLastRowAppendsAField)
{
    // The second round starts with the field that the first one appended, so the last row is 2 in
    // the first round and 3 in the second.
    for (const auto column : {0, 1}) {
        SCOPED_TRACE(column);
        QSignalSpy inserted(&model, &FieldModel::rowsInserted);
        QSignalSpy changed(&model, &FieldModel::dataChanged);
        const auto lastRow = model.rowCount() - 1;
        ASSERT_TRUE(model.setData(model.index(lastRow, column), QStringLiteral("mail"),
                                  column ? Qt::DisplayRole : Qt::EditRole));
        ASSERT_EQ(inserted.size(), 1);
        // The row typed into becomes the field and keeps its number; what gets inserted is a new
        // empty row below it. With two fields, typing into row 2 announces row 3.
        EXPECT_EQ(inserted[0][1].toInt(), lastRow + 1);
        EXPECT_EQ(inserted[0][2].toInt(), lastRow + 1);
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed[0][0].toModelIndex(), model.index(lastRow, column));
        // Role 262 is isLastRow, which turns false for this row now that it holds a field.
        EXPECT_EQ(roles(changed[0]), (QList<int>{0, 2, 262}));
        EXPECT_EQ(model.rowCount(), lastRow + 2);
        const auto &field = account.fields().back();
        // Only the column typed into gets the text, and the other half of the new field stays
        // empty.
        EXPECT_EQ(column ? field.value() : field.name(), "mail");
        EXPECT_EQ(column ? field.name() : field.value(), "");
        EXPECT_EQ(field.type(), Io::FieldType::Normal);
        EXPECT_EQ(field.tiedAccount(), &account);
    }
}

TEST_F(FieldModelTest, EmptyingTheLastFieldTakesItOut)
{
    // Appends a third field that has a name but no value, so clearing the name below leaves it
    // with nothing.
    ASSERT_TRUE(model.setData(model.index(2, 0), QStringLiteral("mail"), Qt::EditRole));
    QSignalSpy removed(&model, &FieldModel::rowsRemoved);
    QSignalSpy changed(&model, &FieldModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(2, 0), QString(), Qt::EditRole));
    EXPECT_EQ(account.fields().size(), 2u);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 2);
    ASSERT_EQ(changed.size(), 1);
    // After the removal this index is the empty last row again.
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(2, 0));

    // Any other field stays when emptied.
    EXPECT_TRUE(model.setData(model.index(0, 0), QString(), Qt::EditRole));
    // The first field now has neither name nor value, but it is not the last one and so it stays.
    EXPECT_TRUE(model.setData(model.index(0, 1), QString(), Qt::EditRole));
    EXPECT_EQ(account.fields().size(), 2u);
    EXPECT_EQ(removed.size(), 1);
}

TEST_F(FieldModelTest, InsertsEmptyFieldsAndRemovesFieldsButNeverTheLastRow)
{
    QSignalSpy inserted(&model, &FieldModel::rowsInserted);
    // Row 2 is the empty last row, and inserting in front of it appends a field.
    EXPECT_TRUE(model.insertRows(2, 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"user", "password", ""}));
    EXPECT_EQ(account.fields()[2].tiedAccount(), &account);
    EXPECT_TRUE(model.insertRows(0, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"", "", "user", "password", ""}));
    EXPECT_EQ(inserted.size(), 2);

    // There are five fields now, in rows 0 to 4, and row 5 is the last row. Removing row 5, or two
    // rows from row 4 on, would take the last row, so the whole call is refused and no part of it
    // is carried out.
    EXPECT_FALSE(model.removeRows(5, 1));
    EXPECT_FALSE(model.removeRows(4, 2));
    EXPECT_FALSE(model.removeRows(-1, 1));
    EXPECT_FALSE(model.removeRows(0, 0));
    EXPECT_FALSE(model.removeRows(0, 1, model.index(0, 0)));
    EXPECT_FALSE(model.insertRows(6, 1));
    EXPECT_FALSE(model.insertRows(-1, 1));
    EXPECT_FALSE(model.insertRows(0, 0));
    EXPECT_FALSE(model.insertRows(0, 1, model.index(0, 0)));
    // Takes out rows 1 to 3, which are an empty field, "user" and "password".
    EXPECT_TRUE(model.removeRows(1, 3));
    EXPECT_EQ(names(), (std::vector<std::string>{"", ""}));
}

struct MoveCase
{
    const char *name;
    int sourceRow;
    int count;
    // The row of the first moved field after the move. This differs from Qt's usual meaning, which
    // is the row to insert before, counted ahead of the move.
    int destinationChild;
    std::vector<std::string> expected; // empty: refused
    // The destination in the signal follows Qt's meaning. Refused moves send no signal, so their 0
    // is not looked at.
    int announcedDestination;
};

class FieldModelMoveTest : public FieldModelTest, public ::testing::WithParamInterface<MoveCase>
{};

TEST_P(FieldModelMoveTest, MovesFieldsSoTheFirstLandsAtTheDestination)
{
    setNames({"A", "B", "C", "D"});
    GuiTesting::ModelTester tester(&model);
    QSignalSpy moved(&model, &FieldModel::rowsMoved);
    const auto &c = GetParam();
    const auto result = model.moveRows(QModelIndex(), c.sourceRow, c.count, QModelIndex(), c.destinationChild);
    if (c.expected.empty()) {
        EXPECT_FALSE(result);
        EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D"}));
        EXPECT_EQ(moved.size(), 0);
    } else {
        EXPECT_TRUE(result);
        EXPECT_EQ(names(), c.expected);
        ASSERT_EQ(moved.size(), 1);
        // Argument 4 of rowsMoved is the destination row. Moving down, it is the wanted row plus
        // the count: A going from row 0 to row 2 gives B, C, A, D and announces 2 + 1 = 3. Moving
        // up, it equals the wanted row, as for D going to row 0.
        EXPECT_EQ(moved[0][4].toInt(), c.announcedDestination);
    }
}

// Rows 0 to 3 hold fields and row 4 is the last row. Two fields moved to row 3 would need rows 3
// and 4, so that is refused, as is moving rows 1 and 2 to row 2, which lies inside the block.
INSTANTIATE_TEST_SUITE_P(
    Moves, FieldModelMoveTest,
    ::testing::Values(
        MoveCase{"Down", 0, 1, 2, {"B", "C", "A", "D"}, 3}, MoveCase{"Up", 3, 1, 0, {"D", "A", "B", "C"}, 0},
        MoveCase{"TwoDown", 0, 2, 2, {"C", "D", "A", "B"}, 4}, MoveCase{"TwoUp", 2, 2, 1, {"A", "C", "D", "B"}, 1},
        MoveCase{"ToTheLastField", 1, 1, 3, {"A", "C", "D", "B"}, 4}, MoveCase{"OntoTheLastRow", 0, 1, 4, {}, 0},
        MoveCase{"IntoItself", 1, 2, 2, {}, 0}, MoveCase{"BlockPastTheEnd", 0, 2, 3, {}, 0},
        MoveCase{"LastRowItself", 4, 1, 0, {}, 0}, MoveCase{"NoRows", 0, 0, 2, {}, 0},
        MoveCase{"NegativeSource", -1, 1, 2, {}, 0}, MoveCase{"NegativeDestination", 1, 1, -1, {}, 0}),
    Testing::caseName);

TEST_F(FieldModelTest, MovesAreNeverUndoCommands)
{
    QUndoStack stack;
    // A second model on the same account, this one with an undo stack. The fixture's model is not
    // told about the move made here.
    FieldModel stacked(&stack, nullptr);
    stacked.setAccountEntry(&account);
    EXPECT_TRUE(stacked.moveRows(QModelIndex(), 0, 1, QModelIndex(), 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"password", "user"}));
    // The move is carried out at once, and the stack stays empty even though the model has one.
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(stacked.moveRows(model.index(0, 0), 0, 1, QModelIndex(), 1));
}

TEST_F(FieldModelTest, ItemDataIsEachCellsOwn)
{
    EXPECT_EQ(model.itemData(model.index(0, 0)),
              (QMap<int, QVariant>{{Qt::EditRole, QStringLiteral("user")}, {QtGui::FieldTypeRole, 0}}));
    // The edit role carries the password in the clear, and the type comes with it, so a copied
    // cell holds both. The last row has no type to give.
    EXPECT_EQ(model.itemData(model.index(1, 1)),
              (QMap<int, QVariant>{{Qt::EditRole, clear}, {QtGui::FieldTypeRole, 1}}));
    EXPECT_EQ(model.itemData(model.index(2, 1)), (QMap<int, QVariant>{{Qt::EditRole, QString()}}));
}

TEST_F(FieldModelTest, MimeDataCarriesTheCellsAndTheirClearTexts)
{
    EXPECT_EQ(model.mimeTypes(),
              (QStringList{QStringLiteral("application/x-qabstractitemmodeldatalist"), QStringLiteral("text/plain")}));
    // The caller owns the returned object, hence the smart pointer.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0), model.index(1, 1), model.index(2, 0)}));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
    // The text has a line for each selected field cell, with the password unmasked. The cell of
    // the last row adds no line.
    EXPECT_EQ(data->text(), QStringLiteral("user\n") + clear + QStringLiteral("\n"));
    EXPECT_EQ(model.mimeData({}), nullptr);
}

TEST_F(FieldModelTest, DroppedCellsAreWrittenIntoTheCellsDroppedOn)
{
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(1, 0), model.index(1, 1)}));
    // Onto the last row: the name appends a field, the value and the type follow.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(2, 0)));
    ASSERT_EQ(account.fields().size(), 3u);
    EXPECT_EQ(account.fields()[2].name(), "password");
    EXPECT_EQ(account.fields()[2].value(), clear.toStdString());
    EXPECT_EQ(account.fields()[2].type(), Io::FieldType::Password);
    EXPECT_EQ(account.fields()[1].name(), "password");
}

struct RowDropCase
{
    const char *name;
    int row;
    std::vector<std::string> names;
};

void PrintTo(const RowDropCase &c, std::ostream *out)
{
    *out << c.name;
}

class FieldModelRowDrop : public FieldModelTest, public ::testing::WithParamInterface<RowDropCase>
{};

// A dragged field row dropped between rows is inserted there; below the last field, or on the empty
// space under the rows (row -1), it goes after the last field. No field is overwritten.
TEST_P(FieldModelRowDrop, InsertsTheDroppedFieldWhereItFalls)
{
    GuiTesting::ModelTester tester(&model);
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0), model.index(0, 1)}));
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::CopyAction, GetParam().row, -1, QModelIndex()));
    EXPECT_EQ(names(), GetParam().names);
    for (const auto &field : account.fields()) {
        EXPECT_EQ(field.value(), field.name() == "user" ? "jo" : "p\xC3\xA4sswort") << field.name();
    }
    EXPECT_EQ(model.rowCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldModelRowDrop,
                         ::testing::Values(RowDropCase{"BetweenTheFields", 1, {"user", "user", "password"}},
                                           RowDropCase{"BeforeTheLastRow", 2, {"user", "password", "user"}},
                                           RowDropCase{"BelowTheLastRow", 3, {"user", "password", "user"}},
                                           RowDropCase{"OnTheEmptySpace", -1, {"user", "password", "user"}}),
                         Testing::caseName);

TEST_F(FieldModelTest, DroppedTextFromElsewhereSetsTheCell)
{
    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    // Row and column -1 with a valid parent is Qt's way of saying that the drop landed on that
    // cell. The call below with row 1 and no parent is a drop between rows, which is refused.
    EXPECT_TRUE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, model.index(0, 1)));
    EXPECT_EQ(account.fields()[0].value(), "dropped");
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, 1, 0, QModelIndex()));
    EXPECT_FALSE(model.dropMimeData(nullptr, Qt::CopyAction, -1, -1, model.index(0, 1)));
    EXPECT_EQ(account.fields().size(), 2u);
}

TEST_F(FieldModelTest, FixedAnswers)
{
    const auto all = Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    EXPECT_EQ(model.flags(model.index(0, 0)),
              all | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    EXPECT_EQ(model.flags(model.index(2, 1)),
              all | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    // Around the rows: fields are dropped there and nothing else.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Name")));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Value")));
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    const QHash<int, QByteArray> names{{257, "fieldType"},  {258, "key"},         {259, "value"},
                                       {260, "isPassword"}, {261, "actualValue"}, {262, "isLastRow"}};
    EXPECT_EQ(model.roleNames(), names);
}

TEST_F(FieldModelTest, ANewAccountResetsTheTableAndTheSameOneDoesNot)
{
    QSignalSpy resets(&model, &FieldModel::modelReset);
    model.setAccountEntry(&account);
    EXPECT_EQ(resets.size(), 0);
    Io::AccountEntry other;
    model.setAccountEntry(&other);
    EXPECT_EQ(resets.size(), 1);
    // The new account has no fields, which leaves just the empty last row.
    EXPECT_EQ(model.rowCount(), 1);
    // Detaches the local account before it goes out of scope, since the model would otherwise keep
    // a pointer to it.
    model.reset();
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(model.accountEntry(), nullptr);
}

// These names are looked up as strings at run time, so renaming a property, slot or type would
// still compile and only fail here or in code that uses the same strings.
TEST_F(FieldModelTest, MetaObjectInterface)
{
    EXPECT_STREQ(model.metaObject()->className(), "QtGui::FieldModel");
    const auto *const meta = model.metaObject();
    EXPECT_STREQ(meta->property(meta->indexOfProperty("accountEntry")).typeName(), "Io::AccountEntry*");
    EXPECT_STREQ(meta->property(meta->indexOfProperty("passwordVisibility")).typeName(), "QtGui::PasswordVisibility");
    EXPECT_GE(meta->indexOfSlot("reset()"), 0);
    EXPECT_GE(meta->indexOfMethod("removeRows(int,int)"), 0);
    // The cast by name has to give the address of the base part, which can differ from that of the
    // model itself; static_cast makes the same adjustment.
    EXPECT_EQ(model.qt_metacast("StackSupport"), static_cast<QtGui::StackSupport *>(&model));
    EXPECT_STREQ(QMetaType::fromType<PasswordVisibility>().name(), "QtGui::PasswordVisibility");
    EXPECT_EQ(sizeof(PasswordVisibility), 4u);
    EXPECT_EQ(model.property("accountEntry").value<Io::AccountEntry *>(), &account);
    const Io::Field *field = nullptr;
    // The call matches its argument types by their written names, so they have to be spelled as in
    // the declaration.
    EXPECT_TRUE(
        QMetaObject::invokeMethod(&model, "field", Q_RETURN_ARG(const Io::Field *, field), Q_ARG(std::size_t, 1)));
    EXPECT_EQ(field, &account.fields()[1]);
    EXPECT_TRUE(QMetaObject::invokeMethod(&model, "setPasswordVisibility",
                                          Q_ARG(PasswordVisibility, PasswordVisibility::Always)));
    EXPECT_EQ(model.passwordVisibility(), PasswordVisibility::Always);
}

} // namespace
