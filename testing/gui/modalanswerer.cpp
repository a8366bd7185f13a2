#include "testing/gui/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace Testing {

namespace {

QString withoutMnemonics(QString text)
{
    // "&&" is a literal ampersand; a lone "&" marks the mnemonic.
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

} // namespace

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::answer(const QString &buttonText, Inspect inspect)
{
    m_answers.push_back(Answer{buttonText, std::move(inspect)});
}

void ModalAnswerer::poll()
{
    if (m_answers.empty()) {
        return;
    }
    QWidget *const modal = QApplication::activeModalWidget();
    // The widget answered last may still be on its way out; only a new one gets the next answer.
    if (!modal || !modal->isVisible() || modal == m_lastAnswered) {
        return;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    m_lastAnswered = modal;
    m_seenTexts.append(modalText(*modal));
    ++m_answered;
    // Run from a timer of its own: the toolkit never re-enters a timer's slot, so a dialog that the
    // answer itself brings up (a warning after Confirm) could not be answered from inside this one.
    QTimer::singleShot(0, this, [this, answer = std::move(answer), guard = QPointer<QWidget>(modal)] {
        if (guard) {
            respond(answer, guard);
        }
    });
}

void ModalAnswerer::respond(const Answer &answer, const QPointer<QWidget> &guard)
{
    if (answer.inspect) {
        answer.inspect(*guard);
    }
    if (answer.buttonText.isEmpty() || !guard) {
        return;
    }
    if (QAbstractButton *const button = findButton(*guard, answer.buttonText)) {
        button->click();
        return;
    }
    ADD_FAILURE() << "no button \"" << answer.buttonText.toStdString() << "\" in the modal widget showing \""
                  << modalText(*guard).toStdString() << "\"; its buttons: \""
                  << buttonTexts(*guard).join(QLatin1String("\", \"")).toStdString() << '"';
    if (auto *const dialog = qobject_cast<QDialog *>(guard.data())) {
        dialog->reject();
    } else {
        guard->close();
    }
}

QString modalText(const QWidget &modal)
{
    if (const auto *const box = qobject_cast<const QMessageBox *>(&modal)) {
        if (box->informativeText().isEmpty()) {
            return box->text();
        }
        return box->text() + QLatin1Char('\n') + box->informativeText();
    }
    QStringList texts;
    for (const QLabel *const label : modal.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&modal) && !label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts.join(QLatin1Char('\n'));
}

QAbstractButton *findButton(const QWidget &widget, const QString &text)
{
    const QString wanted = withoutMnemonics(text);
    for (QAbstractButton *const button : widget.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&widget) && button->isEnabled() && withoutMnemonics(button->text()) == wanted) {
            return button;
        }
    }
    return nullptr;
}

QStringList buttonTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QAbstractButton *const button : widget.findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(&widget) && !button->text().isEmpty()) {
            texts.append(button->text());
        }
    }
    return texts;
}

} // namespace Testing
