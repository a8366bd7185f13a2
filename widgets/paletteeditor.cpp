#include "widgets/paletteeditor.h"

#include "widgets/colordelegate.h"
#include "widgets/palettemodel.h"

#include "ui_paletteeditor.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace Feldspar {

namespace {

constexpr QPalette::ColorGroup editedGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// The bits of the Active group are the lowest in the mask, so the role number is the bit position:
// Dark is 4 and is tested with 16. Bits of the other groups do not count here.
bool isRoleSet(QPalette::ResolveMask mask, int role)
{
    return (mask & (QPalette::ResolveMask(1) << role)) != 0;
}

} // namespace

PaletteEditor::PaletteEditor(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PaletteEditor>())
    , m_paletteModel(new PaletteModel(this))
{
    m_ui->setupUi(this);
    m_ui->paletteView->setModel(m_paletteModel);
    // Set before the signal is connected below, so the initial colour does not build a palette.
    m_ui->buildButton->setColor(m_editPalette.color(QPalette::Active, QPalette::Button));

    auto *delegate = new ColorDelegate(this);
    m_ui->paletteView->setItemDelegate(delegate);
    m_ui->paletteView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(m_paletteModel, &PaletteModel::paletteChanged, this, &PaletteEditor::paletteChanged);
    m_ui->paletteView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->paletteView->setDragEnabled(true);
    m_ui->paletteView->setDropIndicatorShown(true);
    m_ui->paletteView->setRootIsDecorated(false);
    // A column can be hidden only once the model has supplied it. Hiding Inactive and Disabled
    // matches m_compute, which starts true here and in the model.
    m_ui->paletteView->setColumnHidden(2, true);
    m_ui->paletteView->setColumnHidden(3, true);

    // The form leaves the quick button and the mode radios unconnected; without these the controls
    // would do nothing.
    connect(m_ui->buildButton, &ColorButton::colorChanged, this, &PaletteEditor::handleBuildButtonColorChanged);
    connect(m_ui->computeRadio, &QRadioButton::clicked, this, &PaletteEditor::handleComputeRadioClicked);
    connect(m_ui->detailsRadio, &QRadioButton::clicked, this, &PaletteEditor::handleDetailsRadioClicked);
}

PaletteEditor::~PaletteEditor() = default;

QPalette PaletteEditor::editPalette(QWidget *parent, const QPalette &initial, const QPalette &parentPalette,
                                    int *result)
{
    PaletteEditor dialog(parent);
    QPalette inherited = parentPalette;
    const QPalette::ResolveMask mask = initial.resolveMask();
    // An unset role takes its fallback from initial, not from parentPalette, so it opens with the
    // look it has now. parentPalette supplies only the roles that initial sets, for when the user
    // clears one of them.
    for (int role = 0; role < PaletteModel::RoleCount; ++role) {
        if (isRoleSet(mask, role)) {
            continue;
        }
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        for (const QPalette::ColorGroup group : editedGroups) {
            inherited.setBrush(group, colorRole, initial.brush(group, colorRole));
        }
    }
    dialog.m_parentPalette = inherited;
    dialog.setPalette(initial);
    const int code = dialog.exec();
    if (result) {
        *result = code;
    }
    return code == QDialog::Accepted ? dialog.palette() : initial;
}

void PaletteEditor::setPalette(const QPalette &palette, const QPalette &parentPalette)
{
    m_parentPalette = parentPalette;
    setPalette(palette);
}

void PaletteEditor::setPalette(const QPalette &palette)
{
    m_editPalette = palette;
    const QPalette::ResolveMask mask = m_editPalette.resolveMask();
    for (int role = 0; role < PaletteModel::RoleCount; ++role) {
        if (isRoleSet(mask, role)) {
            continue;
        }
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        for (const QPalette::ColorGroup group : editedGroups) {
            // A brush the palette sets for this group alone is the user's too: compute mode derives
            // Disabled Base from a Window edit, and Disabled texts from a Dark one.
            if (!palette.isBrushSet(group, colorRole)) {
                m_editPalette.setBrush(group, colorRole, m_parentPalette.brush(group, colorRole));
            }
        }
    }
    m_editPalette.setResolveMask(mask);

    {
        // Showing the palette's button colour is no request to build a new palette from it.
        const QSignalBlocker blocker(m_ui->buildButton);
        m_ui->buildButton->setColor(m_editPalette.color(QPalette::Active, QPalette::Button));
    }
    m_ui->buildButton->update();

    m_paletteUpdated = true;
    if (!m_modelUpdated) {
        m_paletteModel->setPalette(m_editPalette, m_parentPalette);
    }
    m_paletteUpdated = false;
}

void PaletteEditor::buildPalette()
{
    setPalette(QPalette(m_ui->buildButton->color()));
}

void PaletteEditor::handleBuildButtonColorChanged(const QColor &)
{
    buildPalette();
}

void PaletteEditor::handleActiveRadioClicked()
{
    m_currentColorGroup = QPalette::Active;
}

void PaletteEditor::handleInactiveRadioClicked()
{
    m_currentColorGroup = QPalette::Inactive;
}

void PaletteEditor::handleDisabledRadioClicked()
{
    m_currentColorGroup = QPalette::Disabled;
}

void PaletteEditor::handleComputeRadioClicked()
{
    if (m_compute) {
        return;
    }
    m_ui->paletteView->setColumnHidden(2, true);
    m_ui->paletteView->setColumnHidden(3, true);
    m_compute = true;
    m_paletteModel->setCompute(true);
}

void PaletteEditor::handleDetailsRadioClicked()
{
    if (!m_compute) {
        return;
    }
    // Column 1 gives up two thirds of its width to the columns shown again: 300 pixels become
    // three times 100.
    const int w = m_ui->paletteView->columnWidth(1) / 3;
    m_ui->paletteView->setColumnHidden(2, false);
    m_ui->paletteView->setColumnHidden(3, false);
    QHeaderView *header = m_ui->paletteView->header();
    header->resizeSection(1, w);
    header->resizeSection(2, w);
    header->resizeSection(3, w);
    m_compute = false;
    m_paletteModel->setCompute(false);
}

void PaletteEditor::paletteChanged(const QPalette &palette)
{
    m_modelUpdated = true;
    if (!m_paletteUpdated) {
        setPalette(palette);
    }
    m_modelUpdated = false;
}

} // namespace Feldspar
