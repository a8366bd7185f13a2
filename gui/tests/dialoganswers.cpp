/*
 * Plays the user's part in the password and file dialogs. Each answer function queues a callback
 * on the answerer; the callback gets the open dialog as a plain widget, finds its controls by
 * object name or its type by a cast, and operates it. If the expected control or type is missing,
 * the test fails with the dialog's title and labels in the message, which tells what was open
 * instead.
 */
#include "gui/tests/dialoganswers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Testing {

namespace {

// A label's text as the user reads it: rich text rendered, without its invisible break marks.
QString shownText(const QLabel &label)
{
    // For AutoText, QLabel itself decides by mightBeRichText(), so the same test is used here.
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        return label.text();
    }
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText().remove(QChar(u'\u2060')).remove(QChar(u'\u200b'));
}

QString describe(QWidget &dialog)
{
    QString text = dialog.windowTitle();
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        // isVisible() also requires the dialog to be on screen; before that the description is the
        // title alone.
        if (label->isVisible() && !label->text().isEmpty()) {
            text += QLatin1Char('\n') + shownText(*label);
        }
    }
    return text;
}

// A failed ASSERT leaves only this function, and the caller goes on after it.
void confirm(QWidget &dialog)
{
    auto *const button = dialog.findChild<QPushButton *>(QStringLiteral("confirmPushButton"));
    ASSERT_NE(button, nullptr) << "no enter-password dialog: " << describe(dialog).toStdString();
    button->click();
}

} // namespace

void answerPassword(ModalAnswerer &answerer, const QString &password, QString *seen)
{
    // The callback runs later, so password is captured by value; seen is a bare pointer and must
    // stay valid until the dialog has been answered.
    answerer.answer(QString(), [password, seen](QWidget &dialog) {
        // Taken before anything is typed or clicked, which might change the texts.
        if (seen) {
            *seen = describe(dialog);
        }
        auto *const first = dialog.findChild<QLineEdit *>(QStringLiteral("password1LineEdit"));
        auto *const second = dialog.findChild<QLineEdit *>(QStringLiteral("password2LineEdit"));
        ASSERT_NE(first, nullptr) << "no enter-password dialog: " << describe(dialog).toStdString();
        first->setText(password);
        // isHidden() reports the field's own state, whatever its parents' visibility.
        if (second && !second->isHidden()) {
            second->setText(password);
        }
        confirm(dialog);
    });
}

void answerNoPassword(ModalAnswerer &answerer)
{
    answerer.answer(QString(), [](QWidget &dialog) {
        auto *const noPassword = dialog.findChild<QCheckBox *>(QStringLiteral("noPwCheckBox"));
        ASSERT_NE(noPassword, nullptr) << "no enter-password dialog: " << describe(dialog).toStdString();
        ASSERT_FALSE(noPassword->isHidden()) << "the dialog requires a password";
        // click() toggles, so the box has to be unchecked at this point.
        noPassword->click();
        confirm(dialog);
    });
}

void answerPasswordAbort(ModalAnswerer &answerer)
{
    answerer.answer(QString(), [](QWidget &dialog) {
        auto *const button = dialog.findChild<QPushButton *>(QStringLiteral("abortPushButton"));
        ASSERT_NE(button, nullptr) << "no enter-password dialog: " << describe(dialog).toStdString();
        button->click();
    });
}

void answerFileDialog(ModalAnswerer &answerer, const QString &path, QString *caption)
{
    answerer.answer(QString(), [path, caption](QWidget &widget) {
        auto *const dialog = qobject_cast<QFileDialog *>(&widget);
        ASSERT_NE(dialog, nullptr) << "no file dialog: " << describe(widget).toStdString();
        if (caption) {
            *caption = dialog->windowTitle();
        }
        // The whole path typed into the name field, as a user may: selectFile() alone leaves the
        // field to the directory listing, which is filled in asynchronously.
        dialog->selectFile(path);
        if (auto *const name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            name->setText(path);
        }
        // accept() is protected in QFileDialog, but as a slot it can be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void answerFileDialogCancel(ModalAnswerer &answerer)
{
    answerer.answer(QString(), [](QWidget &widget) {
        auto *const dialog = qobject_cast<QFileDialog *>(&widget);
        ASSERT_NE(dialog, nullptr) << "no file dialog: " << describe(widget).toStdString();
        dialog->reject();
    });
}

} // namespace Testing
