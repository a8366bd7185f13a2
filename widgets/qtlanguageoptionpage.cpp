/*
 * Lets the user pick a locale by name and shows at once which language and country Qt derives from
 * the text. reset() copies the record into the widgets and apply() copies the widgets back;
 * neither changes the application's locale, which QtGuiSettings::apply() does from the same
 * record. Both need the form that createWidget() builds.
 */
#include "widgets/qtlanguageoptionpage.h"

#include "widgets/qtguisettingsdata.h"

#include "ui_qtlanguageoptionpage.h"

#include <QCoreApplication>
#include <QLocale>

namespace Feldspar {

// Only a reference to the record is kept, so the record must outlive the page.
QtLanguageOptionPage::QtLanguageOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow)
    : UiFileBasedOptionPage(parentWindow)
    , m_settings(settings)
{}

QtLanguageOptionPage::~QtLanguageOptionPage() = default;

QWidget *QtLanguageOptionPage::createWidget()
{
    QWidget *widget = UiFileBasedOptionPage::createWidget();
    QStringList names;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
        names.append(locale.name());
    }
    ui()->localeComboBox->addItems(names);
    // The widget is the connection's context object, so the lambda is disconnected when the widget
    // is destroyed.
    QObject::connect(ui()->localeComboBox, &QComboBox::currentTextChanged, widget, [this] { updateLanguageLabel(); });
    return widget;
}

void QtLanguageOptionPage::updateLanguageLabel()
{
    // QLocale falls back to the C locale for a name it cannot interpret, so the label reveals a
    // mistyped one. "de_AT" gives German and Austria.
    const QLocale locale(ui()->localeComboBox->currentText());
    ui()->languageLabel->setText(QCoreApplication::translate("QtGui::QtLanguageOptionPage", "recognized by Qt as") +
                                 QStringLiteral(" <i>") + QLocale::languageToString(locale.language()) +
                                 QStringLiteral(", ") + QLocale::countryToString(locale.country()) +
                                 QStringLiteral("</i>"));
}

void QtLanguageOptionPage::reset()
{
    ui()->localeComboBox->setCurrentText(m_settings.localeName);
    // The text may have been shown already, and then the box reports no change.
    updateLanguageLabel();
    // The check box means "use the default", the opposite of customLocale, hence the negation here
    // and in apply().
    ui()->localeCheckBox->setChecked(!m_settings.customLocale);
}

bool QtLanguageOptionPage::apply()
{
    // The name is stored even if the default is chosen, so the selection is still there at the
    // next reset().
    m_settings.localeName = ui()->localeComboBox->currentText();
    m_settings.customLocale = !ui()->localeCheckBox->isChecked();
    return true;
}

} // namespace Feldspar
