#pragma once

#include "widgets/uifilebasedoptionpage.h"

namespace Feldspar {

namespace Ui {
class QtEnvOptionPage;
}

struct QtGuiSettingsData;

// The "Environment/paths" page: further plugin, icon-theme and translation directories.
class QtEnvOptionPage : public UiFileBasedOptionPage<Ui::QtEnvOptionPage>
{
public:
    explicit QtEnvOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow = nullptr);
    ~QtEnvOptionPage() override;

    bool apply() override;
    void reset() override;

private:
    QtGuiSettingsData &m_settings;
};

} // namespace Feldspar
