#pragma once

#include "widgets/uifilebasedoptionpage.h"

namespace Feldspar {

namespace Ui {
class QtLanguageOptionPage;
}

struct QtGuiSettingsData;

// The "Localization" page: the locale, with the language and country Qt makes of it.
class QtLanguageOptionPage : public UiFileBasedOptionPage<Ui::QtLanguageOptionPage>
{
public:
    explicit QtLanguageOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow = nullptr);
    ~QtLanguageOptionPage() override;

    bool apply() override;
    void reset() override;

protected:
    QWidget *createWidget() override;

private:
    void updateLanguageLabel();

    QtGuiSettingsData &m_settings;
};

} // namespace Feldspar
