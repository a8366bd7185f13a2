#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Feldspar {

// One unit of settings: a form widget made on first use, loaded by reset(), written back by apply()
// and searched by the texts on it.
class OptionPage
{
public:
    explicit OptionPage(QWidget *parentWindow = nullptr);
    virtual ~OptionPage();
    OptionPage(const OptionPage &) = delete;
    OptionPage &operator=(const OptionPage &) = delete;

    // Copies the form into the settings; false when that failed (errors() may say why).
    virtual bool apply() = 0;
    // Shows the stored settings in the form.
    virtual void reset() = 0;

    // The page widget, created on first use; the first call also loads the stored values.
    QWidget *widget();
    // Whether the widget has been handed out for display: only such pages are applied and reset.
    bool hasBeenShown() const { return m_widget && m_shown; }
    // Whether a text on the form contains searchText, ignoring case; the empty text always matches.
    bool matches(const QString &searchText);

    QStringList &errors() { return m_errors; }
    const QStringList &errors() const { return m_errors; }
    QWidget *parentWindow() const { return m_parentWindow; }

protected:
    // Makes the page's form on a new parentless widget, which the page then owns.
    virtual QWidget *createWidget() = 0;

private:
    QPointer<QWidget> m_widget;
    QWidget *m_parentWindow;
    bool m_shown = false;
    bool m_keywordsCollected = false;
    QStringList m_keywords;
    QStringList m_errors;
};

} // namespace Feldspar
