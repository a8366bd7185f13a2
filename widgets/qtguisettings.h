#pragma once

#include "widgets/qtguisettingsdata.h"

#include <memory>

class QSettings;

namespace Feldspar {

// The Qt appearance settings: kept in the group "qt" of the settings file and put into effect at
// start-up, before the command-line options (which so override them). Needs the QApplication.
class QtGuiSettings
{
public:
    QtGuiSettings();
    ~QtGuiSettings();
    QtGuiSettings(const QtGuiSettings &) = delete;
    QtGuiSettings &operator=(const QtGuiSettings &) = delete;

    void restore(QSettings &settings);
    void save(QSettings &settings) const;
    // Reports an unusable style-sheet file on standard error and goes on.
    void apply();
    bool hasCustomFont() const { return m_data->customFont; }

    // The record the option pages edit.
    QtGuiSettingsData &data() { return *m_data; }
    const QtGuiSettingsData &data() const { return *m_data; }

private:
    std::unique_ptr<QtGuiSettingsData> m_data;
};

} // namespace Feldspar
