/*
 * Copies three directory texts between a form and their storage, unchanged and unchecked: reset()
 * fills the form, apply() reads it back. Two of them live in the shared settings object, which
 * must outlive the page.
 */
#include "widgets/qtenvoptionpage.h"

#include "widgets/clearlineedit.h"
#include "widgets/pathselection.h"
#include "widgets/qtguisettingsdata.h"
#include "widgets/translations.h"

#include "ui_qtenvoptionpage.h"

namespace Feldspar {

QtEnvOptionPage::QtEnvOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow)
    : UiFileBasedOptionPage(parentWindow)
    , m_settings(settings)
{}

QtEnvOptionPage::~QtEnvOptionPage() = default;

void QtEnvOptionPage::reset()
{
    ui()->pluginPathSelection->lineEdit()->setText(m_settings.pluginDirectory);
    ui()->iconThemeSearchPathSelection->lineEdit()->setText(m_settings.iconThemeSearchPath);
    ui()->translationPathSelection->lineEdit()->setText(extraTranslationPath());
}

bool QtEnvOptionPage::apply()
{
    m_settings.pluginDirectory = ui()->pluginPathSelection->lineEdit()->text();
    m_settings.iconThemeSearchPath = ui()->iconThemeSearchPathSelection->lineEdit()->text();
    // The translation path is kept outside m_settings: the call gives access to the stored value,
    // which is assigned in place.
    extraTranslationPath() = ui()->translationPathSelection->lineEdit()->text();
    return true;
}

} // namespace Feldspar
