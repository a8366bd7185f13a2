#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class QAbstractButton;

namespace Testing {

// Answers the modal dialogs and message boxes the code under test opens, from a timer, so a test can
// call code that runs exec(). Answers are used in the order they were queued, one for each new modal
// widget (QApplication::activeModalWidget()): the inspect callback reads it (or fills it in), then
// the button with the given text is clicked. A callback may queue further answers and bring up
// further modal widgets (they are answered while it waits, e.g. in Testing::processEventsFor);
// consecutive answers go to different widgets, so do several steps on one widget in one callback.
//
//     Testing::ModalAnswerer answerer;
//     QString question;
//     answerer.answer("&Yes", [&](QWidget &box) { question = Testing::modalText(box); });
//     window.removeSomething();            // opens a QMessageBox and waits in exec()
//     EXPECT_TRUE(answerer.allAnswered());
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    using Inspect = std::function<void(QWidget &modal)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Queues an answer. buttonText matches with or without "&" (so "&Yes" and "Yes" both press
    // "&Yes"); an empty buttonText presses nothing, for callbacks that close the widget themselves.
    // A button that cannot be found fails the test and rejects the dialog, so the test goes on.
    void answer(const QString &buttonText, Inspect inspect = {});

    bool allAnswered() const { return m_answers.empty(); }
    int answeredCount() const { return m_answered; }
    // modalText() of every widget answered so far, in order.
    const QStringList &seenTexts() const { return m_seenTexts; }

private:
    struct Answer
    {
        QString buttonText;
        Inspect inspect;
    };

    void poll();
    void respond(const Answer &answer, const QPointer<QWidget> &guard);

    std::deque<Answer> m_answers;
    QTimer m_timer;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_seenTexts;
    int m_answered = 0;
};

// The text a user reads in a modal widget: a message box's text (and informative text), otherwise
// the visible labels' texts, one a line.
QString modalText(const QWidget &modal);

// The enabled, visible button in widget whose text is text, with or without "&"; nullptr if none.
QAbstractButton *findButton(const QWidget &widget, const QString &text);

// The texts of the visible buttons in widget, for failure messages.
QStringList buttonTexts(const QWidget &widget);

} // namespace Testing
