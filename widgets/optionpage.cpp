/*
 * Creates a page's widget on demand, either to show it or to search its texts. widget() also calls
 * reset() the first time the page is shown. matches() leaves the shown mark alone, so a page that
 * was only searched still gets its reset later.
 */
#include "widgets/optionpage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace Feldspar {

namespace {

// Appends one text for each descendant of the given type, at any depth and including subclasses.
template <typename Widget, typename Text>
void appendTexts(const QWidget &root, QStringList &keywords, Text text)
{
    for (const Widget *child : root.findChildren<Widget *>()) {
        keywords.append((child->*text)());
    }
}

} // namespace

OptionPage::OptionPage(QWidget *parentWindow)
    : m_parentWindow(parentWindow)
{}

OptionPage::~OptionPage()
{
    delete m_widget.data();
}

QWidget *OptionPage::widget()
{
    if (!m_widget) {
        m_widget = createWidget();
    }
    if (!m_shown) {
        // Set before reset(), so a reset() that calls widget() does not start another one.
        m_shown = true;
        reset();
    }
    return m_widget;
}

bool OptionPage::matches(const QString &searchText)
{
    // An empty search matches without creating the widget.
    if (searchText.isEmpty()) {
        return true;
    }
    // The texts are gathered once; later changes to them are not found.
    if (!m_keywordsCollected) {
        if (!m_widget) {
            m_widget = createWidget();
        }
        m_keywords.append(m_widget->windowTitle());
        appendTexts<QLabel>(*m_widget, m_keywords, &QLabel::text);
        appendTexts<QCheckBox>(*m_widget, m_keywords, &QCheckBox::text);
        appendTexts<QRadioButton>(*m_widget, m_keywords, &QRadioButton::text);
        appendTexts<QPushButton>(*m_widget, m_keywords, &QPushButton::text);
        appendTexts<QGroupBox>(*m_widget, m_keywords, &QGroupBox::title);
        m_keywordsCollected = true;
    }
    for (const QString &keyword : std::as_const(m_keywords)) {
        if (keyword.contains(searchText, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace Feldspar
