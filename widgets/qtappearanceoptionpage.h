/*
 * Declares an option page that edits a settings object it refers to but does not own, so that
 * object must outlive the page.
 */
#pragma once

#include "widgets/uifilebasedoptionpage.h"

#include <QPointer>

class QFontDialog;

namespace Feldspar {

namespace Ui {
class QtAppearanceOptionPage;
}

struct QtGuiSettingsData;

// The "Appearance" page: font, widget style, style sheet, palette and icon theme.
class QtAppearanceOptionPage : public UiFileBasedOptionPage<Ui::QtAppearanceOptionPage>
{
public:
    explicit QtAppearanceOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow = nullptr);
    ~QtAppearanceOptionPage() override;

    bool apply() override;
    void reset() override;

protected:
    QWidget *createWidget() override;

private:
    void showFontDialog(QWidget *pageWidget);
    void listIconThemes();

    QtGuiSettingsData &m_settings;
    // Parented to the page widget, which deletes it; the pointer then becomes null by itself.
    QPointer<QFontDialog> m_fontDialog;
};

} // namespace Feldspar
