#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QtGui {

class Ui_PasswordGeneratorDialog;

// Generates random passwords from the chosen character classes, shows them and copies them to the
// clipboard. Not modal; deletes itself when closed, so no closed dialog keeps a password.
class PasswordGeneratorDialog : public QDialog
{
    Q_OBJECT

public:
    // Gives 32 random bits a call and throws Io::CryptoException when it cannot.
    using RandomSource = std::function<std::uint32_t()>;

    explicit PasswordGeneratorDialog(QWidget *parent = nullptr);
    // For tests: draws from source instead of OpenSSL.
    PasswordGeneratorDialog(QWidget *parent, RandomSource source);
    ~PasswordGeneratorDialog() override;

private slots:
    void generateNewPassword();
    void handleCheckedCategoriesChanged();
    void handlePasswordChanged();
    void copyPassword();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCharset();

    std::unique_ptr<Ui_PasswordGeneratorDialog> form;
    // The characters of the last generation; empty until the next generation builds it anew.
    std::vector<unsigned char> charset;
    RandomSource random;
};

} // namespace QtGui
