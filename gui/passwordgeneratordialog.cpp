/*
 * Builds a set of allowed bytes from the form, draws each password character from it by a random
 * index and shows the result in a line edit. The set is kept between generations: a change to a
 * checkbox or to the other characters empties it, and the next generation rebuilds it. A new
 * password text updates the copy button through the line edit's change signal. Both that button
 * and the line edit's Copy key, caught by the event filter, hand the text to the clipboard keeper
 * as a secret.
 */
#include "gui/passwordgeneratordialog.h"

#include "gui/clipboardkeeper.h"
#include "storefile/crypto/crypto.h"
#include "storefile/crypto/secretbytes.h"
#include "storefile/cryptoexception.h"
#include "ui_passwordgeneratordialog.h"
#include "widgets/dialogstylesheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <algorithm>
#include <limits>
#include <string_view>

namespace QtGui {

namespace {

constexpr std::string_view smallLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view capitalLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view digits = "0123456789";
constexpr int minimumLength = 1;
// CustomizeWindowHint turns off the default title bar hints, so just the ones named here apply.
constexpr auto titleBarWithCloseButtonOnly =
    Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

// A uniform index below count (1 to 256), straight from the random source: draws that fall into the
// incomplete last block of 2^32 are rejected, so every index is equally likely.
std::size_t drawIndex(const PasswordGeneratorDialog::RandomSource &random, std::size_t count)
{
    constexpr std::uint64_t range = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    // With 62 characters, 2^32 % 62 is 4 and the limit is 4294967292: the four highest values are
    // drawn again, as they would favour the first four indexes. A count of zero would divide by
    // zero, so the caller makes sure the set isn't empty.
    const std::uint64_t limit = range - range % count;
    for (;;) {
        const std::uint64_t value = random();
        if (value < limit) {
            return static_cast<std::size_t>(value % count);
        }
    }
}

} // namespace

PasswordGeneratorDialog::PasswordGeneratorDialog(QWidget *parent)
    : PasswordGeneratorDialog(parent, Io::RandomDevice())
{}

PasswordGeneratorDialog::PasswordGeneratorDialog(QWidget *parent, RandomSource source)
    : QDialog(parent)
    , form(std::make_unique<Ui_PasswordGeneratorDialog>())
    , random(std::move(source))
{
    form->setupUi(this);
    // Closing deletes the object, so a dialog has to be created with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    Feldspar::setPaletteStyleSheet(this, [] {
        return QStringLiteral("%1 QCommandLinkButton  { font-size: 12pt; color: %2; font-weight: normal; }")
            .arg(Feldspar::dialogStyleSheet(), Feldspar::headingColor().name());
    });
    setWindowFlags(titleBarWithCloseButtonOnly);

    connect(form->generatePassowordCommandLinkButton, &QCommandLinkButton::clicked, this,
            &PasswordGeneratorDialog::generateNewPassword);
    for (QCheckBox *const checkBox :
         {form->useCapitalLettersCheckBox, form->useDigitsCheckBox, form->useSmallLettersCheckBox}) {
        connect(checkBox, &QCheckBox::stateChanged, this, &PasswordGeneratorDialog::handleCheckedCategoriesChanged);
    }
    connect(form->otherCharsLineEdit, &QLineEdit::textChanged, this,
            &PasswordGeneratorDialog::handleCheckedCategoriesChanged);
    connect(form->passwordLineEdit, &QLineEdit::textChanged, this, &PasswordGeneratorDialog::handlePasswordChanged);
    connect(form->closePushButton, &QPushButton::clicked, this, &PasswordGeneratorDialog::close);
    connect(form->copyPasswordCommandLinkButton, &QCommandLinkButton::clicked, this,
            &PasswordGeneratorDialog::copyPassword);
    // The line edit's own copy would put the password on the clipboard without the hint and keep it
    // there: its Copy key goes through the keeper, and its menu (which offers Copy) is off.
    form->passwordLineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    form->passwordLineEdit->installEventFilter(this);
    // No change signal has reached the slot yet, so the copy button's first state is set by hand.
    handlePasswordChanged();
}

// Defined here, where the form's class is complete; the header just declares it, and unique_ptr
// needs the full type to delete it.
PasswordGeneratorDialog::~PasswordGeneratorDialog() = default;

bool PasswordGeneratorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == form->passwordLineEdit &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting the ShortcutOverride makes Qt deliver the keys as an ordinary KeyPress instead
        // of triggering a shortcut. That KeyPress then copies the whole password, whatever part of
        // it is selected.
        event->accept();
        if (event->type() == QEvent::KeyPress && !form->passwordLineEdit->text().isEmpty()) {
            copyPassword();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordGeneratorDialog::generateNewPassword()
{
    const int length = form->LengthSpinBox->value();
    if (length < minimumLength) {
        QMessageBox::warning(this, QCoreApplication::applicationName(), tr("The length has to be at least one."));
        return;
    }
    if (charset.empty()) {
        buildCharset();
        // Still empty when the other characters hold nothing usable, such as a single space: the
        // generate button is enabled by any text there.
        if (charset.empty()) {
            QMessageBox::warning(this, QCoreApplication::applicationName(),
                                 tr("You have to select at least one checkbox."));
            return;
        }
    }
    try {
        Io::SecretBytes password;
        password.reserve(static_cast<std::size_t>(length));
        for (int position = 0; position < length; ++position) {
            password.push_back(static_cast<char>(charset[drawIndex(random, charset.size())]));
        }
        // Reached once every draw has succeeded, so an exception leaves the previous password on
        // display. Latin-1 maps each byte to the character of the same code, which turns 0xE9 back
        // into the "é" that was typed.
        form->passwordLineEdit->setText(QString::fromLatin1(password.data(), static_cast<qsizetype>(password.size())));
    } catch (const Io::CryptoException &failure) {
        QMessageBox::warning(
            this, QCoreApplication::applicationName(),
            tr("Failed to generate password.\nOpenSSL error: %1").arg(QString::fromLocal8Bit(failure.what())));
    }
}

void PasswordGeneratorDialog::buildCharset()
{
    const QString otherCharacters = form->otherCharsLineEdit->text();
    charset.reserve((form->useSmallLettersCheckBox->isChecked() ? smallLetters.size() : 0) +
                    (form->useCapitalLettersCheckBox->isChecked() ? capitalLetters.size() : 0) +
                    (form->useDigitsCheckBox->isChecked() ? digits.size() : 0) +
                    static_cast<std::size_t>(otherCharacters.size()));
    // Appends without looking for duplicates, which holds because the three classes share no
    // character and each is added once to an empty set.
    const auto append = [this](std::string_view characters) {
        charset.insert(charset.end(), characters.begin(), characters.end());
    };
    if (form->useSmallLettersCheckBox->isChecked()) {
        append(smallLetters);
    }
    if (form->useCapitalLettersCheckBox->isChecked()) {
        append(capitalLetters);
    }
    if (form->useDigitsCheckBox->isChecked()) {
        append(digits);
    }
    for (const QChar character : otherCharacters) {
        const char16_t unit = character.unicode();
        // One byte stands for one character, so anything above 0xFF is left out. With digits
        // checked and "5é€é" typed, only "é" is added: "5" and the second "é" are present already
        // and "€" is 0x20AC, which gives 11 characters.
        if (unit > 0xFF || unit == 0 || unit == u' ') {
            continue;
        }
        const auto byte = static_cast<unsigned char>(unit);
        // A character listed twice would be drawn twice as often. The search also covers the
        // classes, since they were added before.
        if (std::find(charset.cbegin(), charset.cend(), byte) == charset.cend()) {
            charset.push_back(byte);
        }
    }
}

void PasswordGeneratorDialog::handleCheckedCategoriesChanged()
{
    form->generatePassowordCommandLinkButton->setEnabled(
        form->useCapitalLettersCheckBox->isChecked() || form->useDigitsCheckBox->isChecked() ||
        form->useSmallLettersCheckBox->isChecked() || !form->otherCharsLineEdit->text().isEmpty());
    charset.clear();
}

void PasswordGeneratorDialog::handlePasswordChanged()
{
    form->copyPasswordCommandLinkButton->setEnabled(!form->passwordLineEdit->text().isEmpty());
}

void PasswordGeneratorDialog::copyPassword()
{
    ClipboardKeeper::instance().copy(form->passwordLineEdit->text(), ClipboardContent::Secret);
}

} // namespace QtGui
