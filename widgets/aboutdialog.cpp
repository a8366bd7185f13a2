/*
 * Fills the dialog once, in the longest constructor; the two shorter ones delegate to it with
 * empty values, which ask for the defaults. Empty texts are looked up in the application object or
 * in Basalt::applicationDetails, and the website label is hidden when neither source has an
 * address. After that the code here reacts only to the link on the Qt version label, which arrives
 * in linkActivated.
 */
#include "widgets/aboutdialog.h"
#include "ui_aboutdialog.h"

#include "widgets/dialogstylesheet.h"
#include "widgets/windowplacement.h"

#include "support/applicationdetails.h"

#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QStyle>

namespace Feldspar {

namespace {

constexpr int fallbackImageSize = 128;

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent, const QString &applicationName, const QString &creator,
                         const QString &version, const std::vector<const char *> &dependencyVersions,
                         const QString &website, const QString &description, const QImage &image)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AboutDialog>())
{
    // setupUi creates the labels and the view, so it has to run before anything below touches
    // them.
    m_ui->setupUi(this);
    markAsHeading(m_ui->productNameLabel);
    setPaletteStyleSheet(this, dialogStyleSheet);
    setWindowFlags(Qt::Tool);

    // The first text that is not empty wins: the argument, the display name, then the plain
    // application name.
    m_ui->productNameLabel->setText(orFallback(
        applicationName, orFallback(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())));
    // A creator that starts with '<' is taken as finished rich text and shown unchanged. Other
    // text goes into the translated sentence: "Example Team" becomes "developed by Example Team".
    if (creator.startsWith(QLatin1Char('<'))) {
        m_ui->creatorLabel->setText(creator);
    } else {
        m_ui->creatorLabel->setText(
            tr("developed by %1").arg(orFallback(creator, QCoreApplication::organizationName())));
    }
    m_ui->versionLabel->setText(orFallback(version, QCoreApplication::applicationVersion()));

    const std::vector<const char *> &dependencies =
        dependencyVersions.empty() ? Basalt::applicationDetails.dependencyVersions : dependencyVersions;
    if (!dependencies.empty()) {
        QStringList entries;
        for (const char *const dependency : dependencies) {
            entries.append(QString::fromUtf8(dependency));
        }
        // The separator closes one list item and opens the next, while the outer strings supply
        // the first opening and the last closing. The entries go in unescaped, as rich text.
        m_ui->versionLabel->setToolTip(QStringLiteral("<p>") + tr("Linked against:") + QStringLiteral("</p><ul><li>") +
                                       entries.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>"));
    }

    if (!website.isEmpty() || Basalt::applicationDetails.url) {
        m_ui->websiteLabel->setText(
            tr("For updates and bug reports visit the <a href=\"%1\" style=\"text-decoration: underline; color: "
               "palette(link);\">project website</a>.")
                .arg(website.isEmpty() ? QString::fromUtf8(Basalt::applicationDetails.url) : website));
    } else {
        m_ui->websiteLabel->hide();
    }

    // An empty description is set as it is when the application details have none either, so the
    // pointer is converted only when it is not null.
    if (!description.isEmpty() || !Basalt::applicationDetails.description) {
        m_ui->descLabel->setText(description);
    } else {
        m_ui->descLabel->setText(QString::fromUtf8(Basalt::applicationDetails.description));
    }

    // The dialog owns the scene as its parent, because setScene does not take ownership.
    m_scene = new QGraphicsScene(this);
    m_scene->addPixmap(image.isNull() ? style()
                                            ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                                            .pixmap(fallbackImageSize, fallbackImageSize)
                                      : QPixmap::fromImage(image));
    m_ui->graphicsView->setScene(m_scene);

    // The link target is only a keyword that linkActivated compares, so both places must use the
    // same word.
    m_ui->qtVersionLabel->setText(tr("Using <a href=\"qtversion\">Qt %1</a>").arg(QString::fromLatin1(qVersion())));
    connect(m_ui->qtVersionLabel, &QLabel::linkActivated, this, &AboutDialog::linkActivated);
    centerOnParentOrScreen(this, parent);
}

// Name, creator, version and libraries are left to their fallbacks; a null image likewise becomes
// the style's information icon.
AboutDialog::AboutDialog(QWidget *parent, const QString &website, const QString &description, const QImage &image)
    : AboutDialog(parent, QString(), QString(), QString(), {}, website, description, image)
{}

AboutDialog::AboutDialog(QWidget *parent, const QString &applicationName, const QString &creator,
                         const QString &version, const QString &website, const QString &description,
                         const QImage &image)
    : AboutDialog(parent, applicationName, creator, version, {}, website, description, image)
{}

// Defined here, where Ui::AboutDialog is complete: the unique_ptr can not delete a type that the
// header only declares.
AboutDialog::~AboutDialog() = default;

void AboutDialog::linkActivated(const QString &link)
{
    if (link == QLatin1String("qtversion")) {
        QMessageBox::aboutQt(nullptr);
    }
}

} // namespace Feldspar
