#pragma once

#include <QDialog>
#include <QPalette>

#include <memory>

namespace Feldspar {

namespace Ui {
class PaletteEditor;
}

class PaletteModel;

// A modal dialog editing a palette role by role against a parent palette. In compute mode only the
// Active column is shown and editing it derives the other two groups.
class PaletteEditor : public QDialog
{
    Q_OBJECT

public:
    explicit PaletteEditor(QWidget *parent = nullptr);
    ~PaletteEditor() override;

    // Runs the dialog on initial; the edited palette when accepted, else initial. result, when given,
    // receives the dialog's result code.
    static QPalette editPalette(QWidget *parent, const QPalette &initial, const QPalette &parentPalette = QPalette(),
                                int *result = nullptr);

    QPalette palette() const { return m_editPalette; }
    void setPalette(const QPalette &palette);
    void setPalette(const QPalette &palette, const QPalette &parentPalette);
    void buildPalette();

private Q_SLOTS:
    void handleBuildButtonColorChanged(const QColor &color);
    void handleActiveRadioClicked();
    void handleInactiveRadioClicked();
    void handleDisabledRadioClicked();
    void handleComputeRadioClicked();
    void handleDetailsRadioClicked();
    void paletteChanged(const QPalette &palette);

private:
    std::unique_ptr<Ui::PaletteEditor> m_ui;
    QPalette m_editPalette;
    QPalette m_parentPalette;
    QPalette::ColorGroup m_currentColorGroup = QPalette::Active;
    PaletteModel *m_paletteModel;
    bool m_modelUpdated = false;
    bool m_paletteUpdated = false;
    bool m_compute = true;
};

} // namespace Feldspar
