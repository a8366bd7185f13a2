/*
 * Checks that field edits made through a FieldModel can be undone and redone without losing a byte
 * of the account data. A shared fixture holds one tree with two accounts, an undo stack and a
 * model that pushes its edits onto that stack. A typical test takes the serialized tree, edits
 * through setData(), insertRows() or removeRows(), then steps the stack back and forth and
 * compares bytes. Other tests look at command texts, change signals, refused edits and the account
 * shown. A seeded random run at the end records the tree for each stack index and compares again
 * while walking the stack.
 */
#include "gui/fieldmodel.h"
#include "gui/fieldmodelundocommands.h"

#include "entrytree.h"
#include "modeltester.h"
#include "randomundoedits.h"
#include "undotexttranslator.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <utility>

namespace {

using GuiTesting::serializedBytes;
using QtGui::FieldModel;

class FieldModelUndoTest : public ::testing::Test
{
protected:
    // The fields are filled in directly, before the model gets the account. With these four fields
    // the model reports five rows: rows 0 to 3 are fields, row 4 is an empty row for typing a new
    // one. Many tests rely on these numbers.
    FieldModelUndoTest()
    {
        auto &fields = first->fields();
        fields.emplace_back(first, "user", "jo");
        fields.emplace_back(first, "password", "secret");
        fields.back().setType(Io::FieldType::Password);
        // Bytes from a newer program version, which the undo must keep like everything else.
        fields.back().setExtendedData(std::string("\x01\x02", 2));
        fields.emplace_back(first, "url", "https://example.org");
        fields.emplace_back(first, "note", "");
        second->fields().emplace_back(second, "pin", "1234");
        model.setAccountEntry(first);
    }

    // Serializes from the root, so a command that wrote to the wrong account would show up as
    // well.
    std::string bytes() const { return serializedBytes(*root); }
    std::vector<std::string> names(const Io::AccountEntry &account) const
    {
        std::vector<std::string> names;
        for (const auto &field : account.fields()) {
            names.emplace_back(field.name());
        }
        return names;
    }
    // Expects the edit to be the newest command and already applied, with the bytes taken just
    // before it. It ends in the redone state, so a caller that needs the earlier state must undo
    // once more. The second round undoes what a redo produced, not what the first edit produced.
    void expectExactUndoAndRedo(const std::string &before)
    {
        const auto after = bytes();
        // Without this an edit that changed nothing would pass all the comparisons below.
        EXPECT_NE(after, before);
        for (auto round = 0; round < 2; ++round) {
            stack.undo();
            EXPECT_EQ(bytes(), before) << "after undo " << round;
            stack.redo();
            EXPECT_EQ(bytes(), after) << "after redo " << round;
        }
    }

    // The order of these members matters: the accounts are built with root as parent, the model
    // takes the stack's address and the tester the model's. Destruction runs in reverse, so the
    // stack and its commands go while the accounts still exist.
    std::unique_ptr<Io::NodeEntry> root = std::make_unique<Io::NodeEntry>("root");
    Io::AccountEntry *first = new Io::AccountEntry("first", root.get());
    Io::AccountEntry *second = new Io::AccountEntry("second", root.get());
    QUndoStack stack;
    FieldModel model{&stack, nullptr};
    GuiTesting::ModelTester tester{&model};
};

TEST_F(FieldModelUndoTest, CommandTextsAreTranslatedInTheUndoContext)
{
    // With this translator in place each text ends in "#" and a number: the row count for
    // insertions and removals, -1 for the rest. Tests without it see the same texts without that
    // ending.
    GuiTesting::UndoTextTranslator translator;
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("login"), Qt::EditRole));
    // Row 4 has no field yet, so there is no old name to mention and the text is the shorter
    // "setting field name to".
    EXPECT_TRUE(model.setData(model.index(4, 0), QStringLiteral("mail"), Qt::EditRole));
    EXPECT_TRUE(model.insertRows(0, 1));
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("first"), Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("new"), Qt::EditRole));
    EXPECT_TRUE(model.insertRows(0, 1));
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("value"), Qt::EditRole));
    // The two insertions at the top have moved "password" from row 1 to row 3. The texts count
    // rows from one, which is why the next edit speaks of row 4.
    EXPECT_TRUE(model.setData(model.index(3, 0), 0, QtGui::FieldTypeRole));
    EXPECT_TRUE(model.setData(model.index(3, 1), true, QtGui::IsPasswordRole));
    EXPECT_TRUE(model.insertRows(1, 3));
    // Rows 1 to 3 are the empty ones just inserted. This takes one of them and the next call the
    // other two, hence "row 2" and then "rows 2 to 3".
    EXPECT_TRUE(model.removeRows(1, 1));
    EXPECT_TRUE(model.removeRows(1, 2));

    const QStringList expected{
        QString::fromUtf8("setting field name »user« to »login« #-1"),
        QString::fromUtf8("setting field name to »mail« #-1"),
        QString::fromUtf8("insertion of 1 row(s) before row 1 #1"),
        QString::fromUtf8("setting field name to »first« #-1"),
        QString::fromUtf8("setting value of »login« field #-1"),
        QString::fromUtf8("insertion of 1 row(s) before row 1 #1"),
        QString::fromUtf8("setting value of empty field #-1"),
        QString::fromUtf8("setting type of »password« field #-1"),
        QString::fromUtf8("setting field property in row »4« #-1"),
        QString::fromUtf8("insertion of 3 row(s) before row 2 #3"),
        QString::fromUtf8("removal of row 2 #1"),
        QString::fromUtf8("removal of the rows 2 to 3 #2"),
    };
    // Has to be fatal, as the loop indexes the expected texts by stack position. It also shows
    // that consecutive edits are not merged into one command.
    ASSERT_EQ(stack.count(), expected.size());
    for (auto i = 0; i < stack.count(); ++i) {
        EXPECT_EQ(stack.text(i), expected[i]) << i;
    }
}

TEST_F(FieldModelUndoTest, NameChangeIsUndone)
{
    const auto before = bytes();
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("login"), Qt::EditRole));
    EXPECT_EQ(stack.text(0), QString::fromUtf8("setting field name »user« to »login«"));
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, ValueChangesAreUndoneThroughEveryValueRole)
{
    model.setPasswordVisibility(QtGui::PasswordVisibility::Never);
    for (const auto role : {static_cast<int>(Qt::EditRole), static_cast<int>(QtGui::ValueRole),
                            static_cast<int>(QtGui::ActualValueRole)}) {
        SCOPED_TRACE(role);
        const auto before = bytes();
        // For the value role the old value read back is the mask; the undo must not write that.
        EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("changed"), role));
        expectExactUndoAndRedo(before);
        // Brings "secret" back for the next role. Otherwise the next pass would set "changed" over
        // "changed", which pushes no command.
        stack.undo();
    }
}

TEST_F(FieldModelUndoTest, TypeChangeIsUndone)
{
    const auto before = bytes();
    EXPECT_TRUE(model.setData(model.index(0, 0), 1, QtGui::FieldTypeRole));
    EXPECT_EQ(stack.text(0), QString::fromUtf8("setting type of »user« field"));
    expectExactUndoAndRedo(before);
    // A fresh starting point: the type change of row 0 stays applied while the second edit is
    // undone and redone on its own.
    const auto typed = bytes();
    EXPECT_TRUE(model.setData(model.index(1, 1), false, QtGui::IsPasswordRole));
    expectExactUndoAndRedo(typed);
}

// Whether a value is drawn masked follows its field's type: the change, its undo and its redo each
// announce the row's value cell, with the same roles, on whichever cell of the row it was set.
TEST_F(FieldModelUndoTest, TypeChangesAnnounceTheValueCellAlsoWhenUndoneAndRedone)
{
    model.setPasswordVisibility(QtGui::PasswordVisibility::Never);
    // The lists are compared with their order, so the model has to announce the roles in exactly
    // this sequence.
    const QList<int> typeRoles{Qt::DisplayRole, QtGui::ValueRole, QtGui::FieldTypeRole, QtGui::IsPasswordRole};
    const struct
    {
        const char *name;
        int column;
        int role;
        QVariant value;
    } changes[]{{"TypeOnTheName", 0, QtGui::FieldTypeRole, 1},
                {"IsPasswordOnTheName", 0, QtGui::IsPasswordRole, true},
                {"TypeOnTheValue", 1, QtGui::FieldTypeRole, 1}};
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        QSignalSpy changed(&model, &FieldModel::dataChanged);
        ASSERT_TRUE(model.setData(model.index(0, change.column), change.value, change.role));
        stack.undo();
        EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("jo"));
        stack.redo();
        // Two bullets stand for the two characters of "jo", which is readable again after the
        // undo.
        EXPECT_EQ(model.index(0, 1).data().toString(), QString(2, QChar(0x2022)));
        // One signal each for the edit, the undo and the redo. The spy is created anew for each
        // change, so the undo that ends the previous pass is not counted.
        ASSERT_EQ(changed.size(), 3);
        for (const QList<QVariant> &signal : changed) {
            const auto topLeft = signal[0].toModelIndex();
            const auto bottomRight = signal[1].toModelIndex();
            // The range starts at the edited column and ends at the value column: columns 0 to 1
            // for a change on the name, column 1 alone for one on the value.
            EXPECT_EQ(std::pair(topLeft.row(), topLeft.column()), std::pair(0, change.column));
            EXPECT_EQ(std::pair(bottomRight.row(), bottomRight.column()), std::pair(0, 1));
            EXPECT_EQ(signal[2].value<QList<int>>(), typeRoles);
        }
        // Makes the field a plain one again, since the next change also turns it into a password
        // and would otherwise change nothing.
        stack.undo();
    }
}

TEST_F(FieldModelUndoTest, InsertionIsUndone)
{
    const auto before = bytes();
    // Index 4 is just behind the last field, so the two empty fields are appended and four become
    // six.
    EXPECT_TRUE(model.insertRows(4, 2));
    EXPECT_EQ(first->fields().size(), 6u);
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, RemovalPutsBackTheWholeFields)
{
    const auto before = bytes();
    EXPECT_TRUE(model.removeRows(1, 3));
    EXPECT_EQ(stack.text(0), QStringLiteral("removal of the rows 2 to 4"));
    EXPECT_EQ(names(*first), (std::vector<std::string>{"user"}));
    stack.undo();
    EXPECT_EQ(names(*first), (std::vector<std::string>{"user", "password", "url", "note"}));
    EXPECT_EQ(first->fields()[1].type(), Io::FieldType::Password);
    EXPECT_EQ(first->fields()[1].extendedData(), std::string("\x01\x02", 2));
    // A field also refers to its account, and the fields put back must refer to the same one.
    EXPECT_EQ(first->fields()[1].tiedAccount(), first);
    // The helper needs the removal applied when it is called.
    stack.redo();
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, RemovalOfTrailingEmptyFieldsIsUndoneExactly)
{
    EXPECT_TRUE(model.insertRows(4, 2));
    // Gives one of the two empty fields a type, so that putting back merely blank fields would not
    // be enough.
    EXPECT_TRUE(model.setData(model.index(4, 0), 1, QtGui::FieldTypeRole));
    const auto before = bytes();
    EXPECT_EQ(first->fields().size(), 6u);
    EXPECT_TRUE(model.removeRows(4, 2));
    EXPECT_EQ(first->fields().size(), 4u);
    expectExactUndoAndRedo(before);
    stack.undo();
    EXPECT_EQ(first->fields()[4].type(), Io::FieldType::Password);
    // The undo above restored the six fields, so the bytes taken earlier still describe the state
    // before this smaller removal.
    EXPECT_TRUE(model.removeRows(5, 1));
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, TypingIntoTheLastRowIsUndoneToTheEmptyLastRow)
{
    for (const auto role : {static_cast<int>(Qt::EditRole), static_cast<int>(Qt::DisplayRole)}) {
        for (const auto column : {0, 1}) {
            // Gives each combination its own number: 20 and 21 for the edit role, 0 and 1 for the
            // display role.
            SCOPED_TRACE(role * 10 + column);
            const auto before = bytes();
            EXPECT_TRUE(model.setData(model.index(4, column), QStringLiteral("typed"), role));
            // The typed text turns row 4 into a real field and a new empty row follows it, so five
            // rows become six.
            EXPECT_EQ(model.rowCount(), 6);
            expectExactUndoAndRedo(before);
            stack.undo();
            EXPECT_EQ(model.rowCount(), 5);
        }
    }
}

TEST_F(FieldModelUndoTest, EditsThatEmptyTheLastFieldComeBackWhole)
{
    // "note" is the last field, its value empty: emptying its name takes it out.
    first->fields().back().setType(Io::FieldType::Password);
    // Neither the type nor these bytes can be rebuilt from name and value, so the undo has to
    // bring back the field itself.
    first->fields().back().setExtendedData("x");
    const auto before = bytes();
    EXPECT_TRUE(model.setData(model.index(3, 0), QString(), Qt::EditRole));
    EXPECT_EQ(first->fields().size(), 3u);
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, UndoOfNamingAnEmptyLastFieldKeepsTheField)
{
    EXPECT_TRUE(model.insertRows(4, 1));
    first->fields()[4].setType(Io::FieldType::Password);
    first->fields()[4].setExtendedData("x");
    const auto before = bytes();
    // Undo gives the name back as empty, which takes an emptied last field out; it was there before.
    EXPECT_TRUE(model.setData(model.index(4, 0), QStringLiteral("named"), Qt::EditRole));
    expectExactUndoAndRedo(before);
    stack.undo();
    EXPECT_EQ(first->fields().size(), 5u);
}

TEST_F(FieldModelUndoTest, UndoOfAnEditThatTookTheEmptyLastFieldOutPutsItBack)
{
    EXPECT_TRUE(model.insertRows(4, 1));
    first->fields()[4].setExtendedData("x");
    const auto before = bytes();
    EXPECT_TRUE(model.setData(model.index(4, 0), 1, QtGui::IsPasswordRole));
    // The edit finds a last field with neither name nor value and takes it out, along with its
    // extended data.
    EXPECT_EQ(first->fields().size(), 4u);
    expectExactUndoAndRedo(before);
}

TEST_F(FieldModelUndoTest, UndoShowsTheCommandsAccountAgain)
{
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("changed"), Qt::EditRole));
    // Switching accounts is not a command, so the next undo still concerns the value in the first
    // account and has to switch the model back to it.
    model.setAccountEntry(second);
    stack.undo();
    EXPECT_EQ(model.accountEntry(), first);
    EXPECT_EQ(first->fields()[0].value(), "jo");
    model.setAccountEntry(second);
    stack.redo();
    EXPECT_EQ(model.accountEntry(), first);
    EXPECT_EQ(first->fields()[0].value(), "changed");
}

TEST_F(FieldModelUndoTest, AnEditToTheSameValuePushesNothing)
{
    // An edit that changes nothing still reports success. The same goes for the next line, where
    // type 1 is the password type the field already has.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("user"), Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(1, 0), 1, QtGui::FieldTypeRole));
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(FieldModelUndoTest, ARefusedEditStaysOnTheStackAsAFailure)
{
    const auto before = bytes();
    EXPECT_FALSE(model.setData(model.index(0, 0), 5, QtGui::FieldTypeRole));
    // Row 4 is the empty row without a field behind it, so there is nothing to remove. Both
    // refused edits take a place on the stack, and undoing them must leave the tree alone.
    EXPECT_FALSE(model.removeRows(4, 1));
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    stack.undo();
    EXPECT_EQ(bytes(), before);
}

// Random edits of two accounts' fields through the stack, undone to the start and redone to the end;
// the tree is compared byte for byte with its state at every step.
class FieldModelRandomEditsTest : public FieldModelUndoTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    // Both bounds are included.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Results are ignored because the draws also go out of range: a row may equal rowCount(), a
    // start may be -1, and a removal of two rows may begin at the last one. Refused edits thus get
    // onto the stack among the successful ones.
    void randomEdit()
    {
        // With so few texts, edits to the same value and edits that empty a field come up often.
        static const QStringList texts{QString(), QStringLiteral("a"), QStringLiteral("b"),
                                       QString::fromUtf8("\xC3\xA4")};
        const auto text = [&] { return texts[number(0, static_cast<int>(texts.size()) - 1)]; };
        const auto rows = model.rowCount();
        const auto row = number(0, rows);
        switch (number(0, 9)) {
        case 0:
            // Pushes no command, but later commands then belong to another account and undo has to
            // switch between the two.
            model.setAccountEntry(number(0, 1) ? first : second);
            break;
        case 1:
        case 2:
            model.setData(model.index(row, number(0, 1)), text(), Qt::EditRole);
            break;
        case 3:
            // Aims at the empty last row, where typing creates a field.
            model.setData(model.index(rows - 1, number(0, 1)), text(), number(0, 1) ? Qt::EditRole : Qt::DisplayRole);
            break;
        case 4:
            model.setData(model.index(row, 0), number(-1, 2), QtGui::FieldTypeRole);
            break;
        case 5: {
            static const int roles[] = {QtGui::KeyRole, QtGui::ValueRole, QtGui::ActualValueRole};
            model.setData(model.index(row, 1), text(), roles[number(0, 2)]);
            break;
        }
        case 6:
            model.setData(model.index(row, 1), number(0, 1) == 1, QtGui::IsPasswordRole);
            break;
        case 7:
            model.insertRows(number(-1, rows), number(1, 2));
            break;
        case 8:
        case 9:
            model.removeRows(number(-1, rows - 1), number(1, 2));
            break;
        }
    }

    // Seeded with the test parameter, so a failing seed can be run again with the same edits.
    std::mt19937 random{GetParam()};
};

TEST_P(FieldModelRandomEditsTest, UndoneToTheStartAndRedoneToTheEnd)
{
    // Seeds 1 to 12 modulo 3 give each of the values 0, 1 and 2 four times.
    model.setPasswordVisibility(static_cast<QtGui::PasswordVisibility>(GetParam() % 3));
    // Keyed by stack index. Entry 0 is the tree before any edit, so a stack of n commands needs n
    // + 1 entries.
    std::map<int, std::string> states{{0, bytes()}};
    constexpr auto steps = 400;
    ASSERT_NO_FATAL_FAILURE(Testing::recordRandomEdits(
        stack, steps, [this] { return bytes(); }, [this] { randomEdit(); }, states));
    // Some steps push nothing, such as account switches and edits to the same value. More than 200
    // of the 400 must still leave a command, or the run would prove little.
    ASSERT_GT(stack.count(), steps / 2);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(stack.count()) + 1);
    std::map<std::string, int> done;
    for (auto index = 0; index < stack.count(); ++index) {
        // Refused edits are on the stack too and must not count as coverage. The cast relies on
        // the model being the only source of commands here.
        if (static_cast<const QtGui::CustomUndoCommand *>(stack.command(index))->redoResult()) {
            // The first word of the text names the kind: "insertion of 1 row(s) before row 1"
            // counts as "insertion".
            ++done[stack.text(index).section(QLatin1Char(' '), 0, 0).toStdString()];
        }
    }
    for (const auto *const kind : {"setting", "insertion", "removal"}) {
        EXPECT_GT(done[kind], 5) << kind;
    }
    ASSERT_NO_FATAL_FAILURE(Testing::expectUndoRedoRounds(
        stack, [this] { return bytes(); }, states));
}

// The upper bound is excluded, so the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, FieldModelRandomEditsTest, ::testing::Range(1u, 13u));

} // namespace
