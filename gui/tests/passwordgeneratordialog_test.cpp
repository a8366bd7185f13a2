/*
 * Drives the password generator dialog through its real widgets and compares the text in its
 * password field with what a known random source must give. A test builds a dialog with an
 * injected source, collects its widgets in a Form, sets the choices, clicks generate and reads the
 * result; the statistical test alone leaves the source out and so uses the dialog's default
 * generator. The counting source makes the character set and its order readable straight from the
 * password. Message boxes come up during a click, so their answers are queued beforehand. The
 * clipboard is shared by the whole application, so the copying tests first put a known text into
 * it.
 */
#include "gui/passwordgeneratordialog.h"

#include "gui/clipboardkeeper.h"
#include "gui/tests/secretlifetime.h"
#include "storefile/cryptoexception.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/screenshot.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCommandLinkButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;
using QtGui::PasswordGeneratorDialog;

// The text the dialog puts into its line edit at the start, 26 characters. It includes U+2019,
// which the line edit shows but the character set leaves out, so this string is not a substitute
// for the expected character set.
const QString defaultOtherCharacters = QStringLiteral("!\"\u00a7$%&/()=?;:_'*~\u2019#,.-+<>|");
// The order matters: with the counting source the password spells out the set as small letters,
// capitals, digits, and then the other characters.
const QString lettersAndDigits = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Counts up from 0, so that password character i is charset[i % charset size]: a generation of the
// right length spells out the character set in its order.
PasswordGeneratorDialog::RandomSource countingSource(std::shared_ptr<int> calls = std::make_shared<int>())
{
    // The counter is held through a shared pointer, so copies of this function go on counting
    // together. The default argument is evaluated anew at each call of countingSource(), so each
    // dialog made with it starts again at 0.
    return [calls]() { return static_cast<std::uint32_t>((*calls)++); };
}

// Looks a widget up by both type and object name, and throws when there is none, so that callers
// can bind the result to a reference. The exception ends the test with the missing name in its
// message, where a null pointer would crash it.
template <typename T>
T &child(const QWidget &dialog, const char *name)
{
    T *const widget = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!widget) {
        throw std::runtime_error(std::string("no widget ") + name);
    }
    return *widget;
}

// The dialog's widgets by their object names.
struct Form
{
    // The strings have to match the dialog's object names letter for letter, and the types have to
    // fit too; the first lookup that fails throws out of this constructor.
    explicit Form(const QWidget &dialog)
        : smallLetters(child<QCheckBox>(dialog, "useSmallLettersCheckBox"))
        , capitalLetters(child<QCheckBox>(dialog, "useCapitalLettersCheckBox"))
        , digits(child<QCheckBox>(dialog, "useDigitsCheckBox"))
        , otherCharacters(child<QLineEdit>(dialog, "otherCharsLineEdit"))
        , length(child<QSpinBox>(dialog, "LengthSpinBox"))
        , password(child<QLineEdit>(dialog, "passwordLineEdit"))
        , generate(child<QCommandLinkButton>(dialog, "generatePassowordCommandLinkButton"))
        , copy(child<QCommandLinkButton>(dialog, "copyPasswordCommandLinkButton"))
        , close(child<QPushButton>(dialog, "closePushButton"))
    {}

    // These references are valid only as long as the dialog lives. A const Form still allows
    // changes to the widgets, because the constness stops at the reference.
    QCheckBox &smallLetters;
    QCheckBox &capitalLetters;
    QCheckBox &digits;
    QLineEdit &otherCharacters;
    QSpinBox &length;
    QLineEdit &password;
    QCommandLinkButton &generate;
    QCommandLinkButton &copy;
    QPushButton &close;
};

// Gives what the counting source produces from a set when it starts at 0: "x#y" at length 5
// becomes "x#yx#". The set must not be empty, since its size is the divisor.
QString repeatedTo(const QString &charset, int length)
{
    QString result;
    for (int i = 0; i < length; ++i) {
        result.append(charset.at(i % charset.size()));
    }
    return result;
}

TEST(PasswordGeneratorDialog, HasItsFormAndStartsWithNothingToCopy)
{
    // No password is generated in this test, so the empty password field and the disabled copy
    // button below are the starting state.
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("QtGui__PasswordGeneratorDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password Generator"));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(dialog.minimumSize(), QSize(512, 350));
    EXPECT_EQ(dialog.maximumSize(), QSize(512, 350));
    // Qt adds the system-menu hint that a close button implies.
    EXPECT_EQ(dialog.windowFlags() & ~Qt::WindowSystemMenuHint,
              Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the end of the style sheet is compared, so rules in front of this one do not matter
    // here.
    EXPECT_TRUE(dialog.styleSheet().endsWith(
        QStringLiteral(" QCommandLinkButton  { font-size: 12pt; color: #003399; font-weight: normal; }")));

    EXPECT_EQ(form.smallLetters.text(), QStringLiteral("Use small letters"));
    EXPECT_EQ(form.capitalLetters.text(), QStringLiteral("Use capital letters"));
    EXPECT_EQ(form.digits.text(), QStringLiteral("Use digits"));
    EXPECT_TRUE(form.smallLetters.isChecked() && form.capitalLetters.isChecked() && form.digits.isChecked());
    EXPECT_EQ(child<QLabel>(dialog, "label").text(), QStringLiteral("Other characters to be used"));
    EXPECT_EQ(child<QLabel>(dialog, "lengtLabel").text(), QStringLiteral("Length"));
    EXPECT_EQ(child<QLabel>(dialog, "passwordLabel").text(), QStringLiteral("<b>Password:</b>"));
    EXPECT_EQ(form.otherCharacters.text(), defaultOtherCharacters);
    EXPECT_EQ(form.otherCharacters.maxLength(), 50);
    EXPECT_EQ(form.length.minimum(), 4);
    EXPECT_EQ(form.length.maximum(), 256);
    EXPECT_EQ(form.length.value(), 10);
    EXPECT_TRUE(form.password.isReadOnly());
    EXPECT_TRUE(form.password.text().isEmpty());
    EXPECT_EQ(form.generate.text(), QStringLiteral("Generate new password"));
    EXPECT_TRUE(form.generate.description().isEmpty());
    EXPECT_EQ(form.generate.maximumHeight(), 40);
    EXPECT_EQ(form.copy.text(), QStringLiteral("Copy password"));
    EXPECT_EQ(form.copy.maximumHeight(), 40);
    EXPECT_EQ(form.close.text(), QStringLiteral("Close"));
    EXPECT_EQ(form.close.font().pointSize(), 9);

    EXPECT_TRUE(form.generate.isEnabled());
    EXPECT_FALSE(form.copy.isEnabled());
}

TEST(PasswordGeneratorDialog, DrawsFromEightySevenCharactersByDefault)
{
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    form.generate.click();
    // The default length is 10, so the draws 0 to 9 pick the first ten small letters.
    EXPECT_EQ(form.password.text(), QStringLiteral("abcdefghij"));

    // The right single quotation mark is above U+00FF and drops out; the section sign stays.
    const QString expected = lettersAndDigits + QStringLiteral("!\"\u00a7$%&/()=?;:_'*~#,.-+<>|");
    // 26 small letters, 26 capitals, 10 digits and 25 other characters make 87.
    ASSERT_EQ(expected.size(), 87);
    // A second dialog with its own counter is needed: the first has already used the draws 0 to 9
    // and would go on with "k".
    PasswordGeneratorDialog fresh(nullptr, countingSource());
    const Form freshForm(fresh);
    freshForm.length.setValue(87);
    freshForm.generate.click();
    EXPECT_EQ(freshForm.password.text(), expected);
}

// One choice of check boxes and other characters, together with the set that must come of it, in
// the order in which the counting source reveals it.
struct CharsetCase
{
    // Also the suffix of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char *name;
    bool small;
    bool capital;
    bool digits;
    QString other;
    QString charset; // empty: the generation is refused
};

// GoogleTest finds this function through the argument's type and prints the case by its name;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const CharsetCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordGeneratorCharset : public ::testing::TestWithParam<CharsetCase>
{};

// Generates at the maximum length, which exceeds the size of each set in the table, so the
// password shows the whole set in order and then its repetition. For "x#y", 256 = 85 * 3 + 1, so
// the password ends with an "x".
TEST_P(PasswordGeneratorCharset, BuildsTheCharacterSet)
{
    const CharsetCase &c = GetParam();
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    form.smallLetters.setChecked(c.small);
    form.capitalLetters.setChecked(c.capital);
    form.digits.setChecked(c.digits);
    form.otherCharacters.setText(c.other);
    form.length.setValue(256);
    // A recognisable text in the password field shows whether a refused generation leaves the
    // field alone.
    form.password.setText(QStringLiteral("earlier"));

    Testing::ModalAnswerer answerer;
    if (c.charset.isEmpty()) {
        // Queued before the click, because the message box comes up while the click is being
        // handled. For a set that is not empty nothing is queued, and the count of 0 below
        // confirms that no box was answered.
        answerer.answer(QStringLiteral("OK"));
    }
    form.generate.click();
    if (c.charset.isEmpty()) {
        EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("You have to select at least one checkbox.")});
        EXPECT_EQ(form.password.text(), QStringLiteral("earlier"));
    } else {
        EXPECT_EQ(answerer.answeredCount(), 0);
        EXPECT_EQ(form.password.text(), repeatedTo(c.charset, 256));
    }
}

// In "DuplicatesOnce" the digits come first, so of "5a5ba" the 5 is already there and just "a" and
// "b" are added, once each. In "OnlyAboveLatinOne" the last character takes two UTF-16 units, both
// above U+00FF, so neither half may slip into the set. The last two cases have text in the line
// edit and are refused all the same, since none of it is usable.
INSTANTIATE_TEST_SUITE_P(
    Choices, PasswordGeneratorCharset,
    ::testing::Values(
        CharsetCase{"SmallLettersOnly", true, false, false, QString(), QStringLiteral("abcdefghijklmnopqrstuvwxyz")},
        CharsetCase{"CapitalsAndDigits", false, true, true, QString(),
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")},
        CharsetCase{"OnlyOtherCharacters", false, false, false, QStringLiteral("x#y"), QStringLiteral("x#y")},
        CharsetCase{"DuplicatesOnce", false, false, true, QStringLiteral("5a5ba"), QStringLiteral("0123456789ab")},
        CharsetCase{"BlanksSkipped", false, false, false, QStringLiteral(" a b "), QStringLiteral("ab")},
        CharsetCase{"NulSkipped", false, false, false, QString(QChar(0)) + QStringLiteral("z"), QStringLiteral("z")},
        CharsetCase{"LatinOneKept", false, false, false, QStringLiteral("\u00a7\u00ff"),
                    QStringLiteral("\u00a7\u00ff")},
        CharsetCase{"AboveLatinOneSkipped", false, false, false, QStringLiteral("\u2019\u20ac!"), QStringLiteral("!")},
        CharsetCase{"OnlyBlanks", false, false, false, QStringLiteral("   "), QString()},
        CharsetCase{"OnlyAboveLatinOne", false, false, false, QStringLiteral("\u2019\u20ac\U0001F511"), QString()}),
    [](const ::testing::TestParamInfo<CharsetCase> &info) { return std::string(info.param.name); });

TEST(PasswordGeneratorDialog, EnablesGenerationWhileSomethingIsChosen)
{
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    form.otherCharacters.clear();
    form.smallLetters.setChecked(false);
    form.capitalLetters.setChecked(false);
    // The digits are still chosen here, and one choice is enough to keep the button enabled.
    EXPECT_TRUE(form.generate.isEnabled());
    form.digits.setChecked(false);
    EXPECT_FALSE(form.generate.isEnabled());
    // The button looks at whether there is text, not at whether the text is usable: a single blank
    // enables it, although a set made of blanks alone is refused at the click.
    form.otherCharacters.setText(QStringLiteral(" "));
    EXPECT_TRUE(form.generate.isEnabled());
    form.otherCharacters.clear();
    form.capitalLetters.setChecked(true);
    EXPECT_TRUE(form.generate.isEnabled());
}

// Generates twice from the digits and then from a different choice, so a set kept from the earlier
// generations would show up in the last password.
TEST(PasswordGeneratorDialog, RebuildsTheCharacterSetAfterAChange)
{
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    form.otherCharacters.clear();
    form.capitalLetters.setChecked(false);
    form.smallLetters.setChecked(false);
    form.length.setValue(4);
    form.generate.click();
    const QString digitsOnly = form.password.text();
    form.generate.click();
    // The counter runs on between generations. The first password takes the draws 0 to 3, so this
    // one starts with the draw 4; the check merely asks for a digit.
    EXPECT_TRUE(QStringLiteral("0123456789").contains(form.password.text().at(0)));

    form.digits.setChecked(false);
    form.otherCharacters.setText(QStringLiteral("Q"));
    form.generate.click();
    // In a set of one character each draw leads to index 0, whatever the counter has reached.
    EXPECT_EQ(form.password.text(), QStringLiteral("QQQQ"));
    EXPECT_EQ(digitsOnly, QStringLiteral("0123"));
}

TEST(PasswordGeneratorDialog, MakesPasswordsOfTheChosenLength)
{
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    // Covers both ends of the spin box's range, the default length, and 87, the size of the
    // default set. One dialog serves all lengths, so a longer password must fully replace a
    // shorter one.
    for (const int length : {4, 5, 10, 87, 255, 256}) {
        form.length.setValue(length);
        form.generate.click();
        EXPECT_EQ(form.password.text().size(), length);
    }
    // The spin box keeps the length within 4 to 256, so the warning about lengths below one is
    // out of reach.
    form.length.setValue(0);
    EXPECT_EQ(form.length.value(), 4);
    form.length.setValue(257);
    EXPECT_EQ(form.length.value(), 256);
}

TEST(PasswordGeneratorDialog, RejectsDrawsThatWouldFavourTheFirstCharacters)
{
    // 2^32 = 49367440 * 87 + 16: the 16 largest values would land on the first 16 characters once
    // more than on the others, so they are drawn again.
    std::vector<std::uint32_t> draws{0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFEFu, 86, 87, 1};
    // Counts the draws taken. at() throws if the dialog asks for a seventh value, so drawing too
    // often cannot go unnoticed.
    std::size_t next = 0;
    PasswordGeneratorDialog dialog(nullptr, [&]() { return draws.at(next++); });
    const Form form(dialog);
    form.length.setValue(4);
    form.generate.click();
    // 0xFFFFFFEF = 49367440 * 87 - 1 -> index 86, the last default character.
    EXPECT_EQ(form.password.text(), QStringLiteral("||ab"));
    // Four characters used up six draws. The first two, 0xFFFFFFFF and 0xFFFFFFF0, lie at or above
    // the limit of 49367440 * 87 = 0xFFFFFFF0 and were dropped; 86 then gives "|" again, 87 wraps
    // round to "a", and 1 gives "b".
    EXPECT_EQ(next, draws.size());
}

TEST(PasswordGeneratorDialog, ReportsARandomGeneratorFailure)
{
    // Captured by reference, so the same dialog can first generate normally and fail later.
    bool failing = false;
    int calls = 0;
    PasswordGeneratorDialog dialog(nullptr, [&]() -> std::uint32_t {
        if (failing) {
            throw Io::CryptoException("error:12345678:random number generator::no entropy");
        }
        return static_cast<std::uint32_t>(calls++);
    });
    const Form form(dialog);
    form.generate.click();
    const QString earlier = form.password.text();
    ASSERT_EQ(earlier.size(), 10);

    // The failure starts only after a good generation, so there is an earlier password that could
    // be lost.
    failing = true;
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"),
                    [](QWidget &box) { EXPECT_EQ(box.windowTitle(), QCoreApplication::applicationName()); });
    form.generate.click();
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("Failed to generate password.\nOpenSSL error: "
                                                               "error:12345678:random number generator::no entropy")});
    // The earlier password stays whole: a failure must not leave the field empty or half replaced,
    // and the user can try again because the button stays enabled.
    EXPECT_EQ(form.password.text(), earlier);
    EXPECT_TRUE(form.generate.isEnabled());
}

TEST(PasswordGeneratorDialog, CopiesTheShownPasswordAsASecret)
{
    // Shortens the time after which the copied password is cleared, so that the test need not wait
    // for the usual one; the former value comes back when this object is destroyed.
    const GuiTesting::ScopedSecretLifetime secretLifetime(80ms);
    QClipboard &clipboard = *QGuiApplication::clipboard();
    // Without a known text beforehand, a copy that did nothing could pass thanks to what an
    // earlier test left behind.
    clipboard.setText(QStringLiteral("before"));

    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    form.otherCharacters.setText(QStringLiteral("\u00a7"));
    // 62 letters and digits and the section sign make 63, so the password is the whole set once.
    // The section sign at its end shows that a character outside ASCII reaches the clipboard
    // intact.
    form.length.setValue(63);
    form.generate.click();
    ASSERT_TRUE(form.copy.isEnabled());
    form.copy.click();
    EXPECT_EQ(clipboard.text(), lettersAndDigits + QStringLiteral("\u00a7"));
    ASSERT_NE(clipboard.mimeData(), nullptr);
    // KDE's clipboard manager reads this MIME type and keeps an entry marked "secret" out of its
    // history, so the plain text alone would not be enough.
    EXPECT_EQ(clipboard.mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));

    EXPECT_TRUE(GuiTesting::clipboardClearedInTime());

    // The copy button follows the content of the password field, so it is disabled again as soon
    // as the field is empty.
    form.password.clear();
    EXPECT_FALSE(form.copy.isEnabled());
}

// Covers the way past the copy button: Ctrl+C in the password field, which a QLineEdit would by
// itself answer with a plain text copy, without the hint and without the later clearing.
TEST(PasswordGeneratorDialog, CopiesASelectedPasswordOnlyAsASecret)
{
    const GuiTesting::ScopedSecretLifetime secretLifetime(80ms);
    QClipboard &clipboard = *QGuiApplication::clipboard();
    clipboard.setText(QStringLiteral("before"));

    PasswordGeneratorDialog dialog(nullptr, countingSource());
    const Form form(dialog);
    dialog.show();
    form.generate.click();
    form.password.setFocus();
    form.password.selectAll();
    QTest::keyClick(&form.password, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), form.password.text());
    ASSERT_NE(clipboard.mimeData(), nullptr);
    EXPECT_EQ(clipboard.mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    EXPECT_TRUE(GuiTesting::clipboardClearedInTime());
    // The line edit's own menu would copy past the keeper.
    EXPECT_EQ(form.password.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(PasswordGeneratorDialog, IsDeletedWhenClosed)
{
    // Created with new because the dialog has WA_DeleteOnClose set and deletes itself; an object
    // on the stack would be destroyed twice. The QPointer turns null once the dialog is gone.
    QPointer<PasswordGeneratorDialog> closed = new PasswordGeneratorDialog(nullptr, countingSource());
    closed->show();
    Form(*closed).close.click();
    QPointer<PasswordGeneratorDialog> escaped = new PasswordGeneratorDialog(nullptr, countingSource());
    escaped->show();
    // Escape takes the path through QDialog::reject() instead of the close button, and it too must
    // end in deletion.
    QTest::keyClick(escaped, Qt::Key_Escape);
    // The deletion is only posted at closing, and no event loop runs here to carry it out, so the
    // pending deferred deletes are delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(escaped.isNull());
}

// Checks the real generator by its distribution: 400 passwords of 256 characters are 102400 draws,
// spread over 87 characters.
TEST(PasswordGeneratorDialog, UsesEveryCharacterOfTheSetAndNoOther)
{
    PasswordGeneratorDialog dialog; // OpenSSL's generator
    const Form form(dialog);
    form.length.setValue(256);
    const QString charset = lettersAndDigits + QStringLiteral("!\"\u00a7$%&/()=?;:_'*~#,.-+<>|");
    std::map<QChar, int> counts;
    constexpr int generations = 400;
    for (int i = 0; i < generations; ++i) {
        form.generate.click();
        const QString password = form.password.text();
        ASSERT_EQ(password.size(), 256);
        for (const QChar c : password) {
            ++counts[c];
        }
    }
    const double expected = generations * 256.0 / static_cast<double>(charset.size());
    // As many different characters as the set has, each of them found in the set below, means that
    // none is missing and none is foreign.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(charset.size()));
    for (const auto &[character, count] : counts) {
        EXPECT_TRUE(charset.contains(character))
            << "unexpected U+" << std::hex << static_cast<int>(character.unicode());
        // About 1177 each, with a standard deviation near 34: a fault, not chance, leaves this band.
        EXPECT_GT(count, expected * 0.8) << QString(character).toStdString();
        // The band reaches about 235 to either side of 1177, nearly seven standard deviations, so
        // narrowing it much would make the test fail by chance now and then.
        EXPECT_LT(count, expected * 1.2) << QString(character).toStdString();
    }
}

TEST(PasswordGeneratorDialog, Screenshot)
{
    // The counting source makes the picture show the same password, "abcdefghij", at every run.
    PasswordGeneratorDialog dialog(nullptr, countingSource());
    dialog.show();
    Form(dialog).generate.click();
    EXPECT_FALSE(Testing::saveScreenshot(dialog, QStringLiteral("passwordgeneratordialog-offscreen")).isEmpty());
}

} // namespace
