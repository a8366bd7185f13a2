/*
 * Moves the appearance settings between a shared QtGuiSettingsData and a form. createWidget()
 * builds the form and fills the lists of styles and icon themes, which reset() then needs to
 * select the stored entries. Edits stay in the form's widgets until apply() copies them back; the
 * palette, for one, is kept as the palette of its tool button. Each check box means "use the
 * default", so it is the inverse of the matching custom flag, and the value beside it is stored
 * whether or not the box is checked.
 */
#include "widgets/qtappearanceoptionpage.h"

#include "widgets/clearlineedit.h"
#include "widgets/paletteeditor.h"
#include "widgets/pathselection.h"
#include "widgets/qtguisettingsdata.h"

#include "ui_qtappearanceoptionpage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

namespace Feldspar {

namespace {

constexpr const char *systemIconThemes = "/usr/share/icons/";

// The Name= of a theme's index file, or nothing when the file gives none.
QString iconThemeDisplayName(const QString &indexPath)
{
    QFile file(indexPath);
    if (!file.open(QFile::ReadOnly)) {
        return QString();
    }
    const QByteArray content = file.readAll();
    if (content.isEmpty()) {
        return QString();
    }
    // Without the section header the search starts at the top of the file.
    const qsizetype section = std::max<qsizetype>(content.indexOf("[Icon Theme]"), 0);
    const qsizetype name = content.indexOf("Name=", section);
    if (name < 0) {
        return QString();
    }
    // The value has to end in a newline. For "[Icon Theme]", a newline, "Name=Breeze" and a
    // newline, name is 13 and end is 24, so 24 - 13 - 5 = 6 characters are taken from position 18.
    const qsizetype end = content.indexOf('\n', name);
    if (end < 0 || end - name - 5 <= 0) {
        return QString();
    }
    return QString::fromUtf8(content.mid(name + 5, end - name - 5));
}

} // namespace

QtAppearanceOptionPage::QtAppearanceOptionPage(QtGuiSettingsData &settings, QWidget *parentWindow)
    : UiFileBasedOptionPage(parentWindow)
    , m_settings(settings)
{}

QtAppearanceOptionPage::~QtAppearanceOptionPage() = default;

QWidget *QtAppearanceOptionPage::createWidget()
{
    // The base class has to run first, because the lines below reach the form's widgets through
    // ui().
    QWidget *widget = UiFileBasedOptionPage::createWidget();
    ui()->widgetStyleComboBox->addItems(QStyleFactory::keys());
    ui()->styleSheetPathSelection->setCustomFileMode(QFileDialog::ExistingFile);
    // The page widget is the context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(ui()->fontPushButton, &QPushButton::clicked, widget, [this, widget] { showFontDialog(widget); });
    QToolButton *paletteButton = ui()->paletteToolButton;
    QObject::connect(paletteButton, &QToolButton::clicked, widget, [paletteButton, widget] {
        // Cancelling the editor returns the palette passed in, so the button keeps its look.
        paletteButton->setPalette(PaletteEditor::editPalette(widget, paletteButton->palette(), QPalette()));
    });
    listIconThemes();
    return widget;
}

void QtAppearanceOptionPage::showFontDialog(QWidget *pageWidget)
{
    // The dialog is a child of the page widget and is destroyed with it; the QPointer is then null
    // and the next call makes a new one.
    if (!m_fontDialog) {
        m_fontDialog = new QFontDialog(pageWidget);
        m_fontDialog->setCurrentFont(ui()->fontComboBox->currentFont());
        // The two connections keep box and dialog in step without a loop: setCurrentFont() on the
        // dialog does not emit fontSelected, which comes only when the user accepts a font.
        QObject::connect(m_fontDialog, &QFontDialog::fontSelected, ui()->fontComboBox, &QFontComboBox::setCurrentFont);
        QObject::connect(ui()->fontComboBox, &QFontComboBox::currentFontChanged, m_fontDialog,
                         &QFontDialog::setCurrentFont);
    }
    m_fontDialog->show();
}

void QtAppearanceOptionPage::listIconThemes()
{
    QComboBox *box = ui()->iconThemeComboBox;
    // themeSearchPaths() returns a copy, so the added directory is searched for this list only and
    // Qt's own setting stays unchanged.
    const QStringList searchPaths = QIcon::themeSearchPaths() << QString::fromLatin1(systemIconThemes);
    for (const QString &searchPath : searchPaths) {
        const QStringList themes = QDir(searchPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &theme : themes) {
            // The folder name, kept as item data, identifies a theme, so one found under several
            // paths gets a single entry. A later index file with a name replaces the text; one
            // without leaves it.
            const int index = box->findData(theme, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            QString name = iconThemeDisplayName(searchPath + QLatin1Char('/') + theme + QStringLiteral("/index.theme"));
            if (name.isEmpty()) {
                if (index < 0) {
                    box->addItem(theme, theme);
                }
                continue;
            }
            // A folder "breeze" named "Breeze" is listed as "Breeze (breeze)"; equal names are
            // shown once.
            if (name != theme) {
                name += QStringLiteral(" (") + theme + QLatin1Char(')');
            }
            if (index < 0) {
                box->addItem(name, theme);
            } else {
                box->setItemText(index, name);
            }
        }
    }
}

void QtAppearanceOptionPage::reset()
{
    ui()->fontComboBox->setCurrentFont(m_settings.font);
    ui()->fontCheckBox->setChecked(!m_settings.customFont);

    QString style = m_settings.widgetStyle;
    // With no style stored, the box shows the one the application is running with.
    if (style.isEmpty() && QApplication::style()) {
        style = QApplication::style()->objectName();
    }
    ui()->widgetStyleComboBox->setCurrentText(style);
    ui()->widgetStyleCheckBox->setChecked(!m_settings.customWidgetStyle);

    ui()->styleSheetPathSelection->lineEdit()->setText(m_settings.styleSheetPath);
    ui()->styleSheetCheckBox->setChecked(!m_settings.customStyleSheet);

    ui()->paletteToolButton->setPalette(m_settings.palette);
    ui()->paletteCheckBox->setChecked(!m_settings.customPalette);

    QComboBox *iconThemes = ui()->iconThemeComboBox;
    const int index =
        iconThemes->findData(m_settings.iconTheme, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        iconThemes->setCurrentIndex(index);
    } else {
        iconThemes->setCurrentText(m_settings.iconTheme);
    }
    ui()->iconThemeCheckBox->setChecked(!m_settings.customIconTheme);
}

bool QtAppearanceOptionPage::apply()
{
    m_settings.font = ui()->fontComboBox->currentFont();
    m_settings.customFont = !ui()->fontCheckBox->isChecked();

    m_settings.widgetStyle = ui()->widgetStyleComboBox->currentText();
    m_settings.customWidgetStyle = !ui()->widgetStyleCheckBox->isChecked();

    m_settings.styleSheetPath = ui()->styleSheetPathSelection->lineEdit()->text();
    m_settings.customStyleSheet = !ui()->styleSheetCheckBox->isChecked();

    m_settings.palette = ui()->paletteToolButton->palette();
    m_settings.customPalette = !ui()->paletteCheckBox->isChecked();

    // The theme the user sees: an item's name only while the box still shows that item's text, so a
    // theme typed over a listed one is not lost.
    const QComboBox *iconThemes = ui()->iconThemeComboBox;
    // An untouched entry "Breeze (breeze)" is stored as its data "breeze", while a typed name is
    // stored as it stands.
    const int current = iconThemes->currentIndex();
    if (current >= 0 && iconThemes->currentText() == iconThemes->itemText(current)) {
        m_settings.iconTheme = iconThemes->itemData(current).toString();
    } else {
        m_settings.iconTheme = iconThemes->currentText();
    }
    m_settings.customIconTheme = !ui()->iconThemeCheckBox->isChecked();
    return true;
}

} // namespace Feldspar
