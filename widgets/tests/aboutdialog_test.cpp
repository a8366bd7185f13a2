/*
 * Checks the about dialog by building it with various constructor arguments and reading its child
 * widgets, found by object name. What the caller leaves empty is expected from process-wide state:
 * the names and version kept by Qt, and the record Basalt::applicationDetails. The fixture sets
 * that state to known values before each test, so a test that needs others changes them before it
 * builds a dialog. None of the tests shows the dialog, so they look at properties, texts and
 * geometry.
 */
#include "widgets/aboutdialog.h"

#include "widgets/dialogstylesheet.h"

#include "support/applicationdetails.h"
#include "support/applicationidentity.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

class AboutDialogTest : public ::testing::Test
{
protected:
    AboutDialogTest()
    {
        QCoreApplication::setApplicationName(QStringLiteral("casketkeeper"));
        // With an empty display name Qt falls back to the application name, which is why tests
        // that give no name expect "casketkeeper".
        QGuiApplication::setApplicationDisplayName(QString());
        QCoreApplication::setApplicationVersion(QString::fromUtf8(Basalt::ApplicationIdentity::version));
        QCoreApplication::setOrganizationName(QStringLiteral("Casket Makers"));
        // A fresh record drops what an earlier test may have put there; the destructor does the
        // same for tests outside this fixture.
        Basalt::applicationDetails = Basalt::ApplicationDetails();
    }
    ~AboutDialogTest() override { Basalt::applicationDetails = Basalt::ApplicationDetails(); }

    // EXPECT_NE is used because the ASSERT macros work only in functions returning void. The
    // object name in the message tells which label the form lacks.
    static QLabel *label(const Feldspar::AboutDialog &dialog, const char *name)
    {
        QLabel *const found = dialog.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPixmap image(const Feldspar::AboutDialog &dialog)
    {
        const auto *const view = dialog.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        for (QGraphicsItem *const item : view->scene()->items()) {
            // Graphics items are no QObjects, so qobject_cast can't be used on them. A scene
            // without a pixmap item gives a null pixmap.
            if (const auto *const pixmapItem = dynamic_cast<QGraphicsPixmapItem *>(item)) {
                return pixmapItem->pixmap();
            }
        }
        return QPixmap();
    }

    // As a member it is built before the constructor body sets the names and destroyed after the
    // destructor body, so its lifetime encloses both.
    const Testing::ApplicationStateKeeper applicationState;
};

TEST_F(AboutDialogTest, FormWindow)
{
    const Feldspar::AboutDialog dialog(nullptr, QString(), QString(), QImage());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Feldspar__AboutDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
    // Equal minimum and maximum sizes are what make the window fixed in size.
    EXPECT_EQ(dialog.minimumSize(), QSize(480, 380));
    EXPECT_EQ(dialog.maximumSize(), QSize(480, 380));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_EQ(dialog.styleSheet(), Feldspar::dialogStyleSheet());
    EXPECT_EQ(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(label(dialog, "productNameLabel")->property("classNames").toStringList(),
              QStringList{QStringLiteral("heading")});
    EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("mainWidget")), nullptr);
}

TEST_F(AboutDialogTest, EverythingEmptyFallsBackToTheApplication)
{
    const Feldspar::AboutDialog dialog(nullptr, QString(), QString(), QImage());
    EXPECT_EQ(label(dialog, "productNameLabel")->text(), QStringLiteral("casketkeeper"));
    EXPECT_EQ(label(dialog, "versionLabel")->text(), QString::fromUtf8(Basalt::ApplicationIdentity::version));
    EXPECT_TRUE(label(dialog, "versionLabel")->toolTip().isEmpty());
    EXPECT_EQ(label(dialog, "creatorLabel")->text(), QStringLiteral("developed by Casket Makers"));
    // isHidden tells whether the label itself was hidden. isVisible would be false for every label
    // here, as the dialog is not on screen.
    EXPECT_TRUE(label(dialog, "websiteLabel")->isHidden());
    EXPECT_EQ(label(dialog, "descLabel")->text(), QString());
    // The link target "qtversion" is what the dialog reacts to when the link is activated, as the
    // test of the Qt link shows.
    EXPECT_EQ(label(dialog, "qtVersionLabel")->text(),
              QStringLiteral("Using <a href=\"qtversion\">Qt %1</a>").arg(QString::fromLatin1(qVersion())));
    // The style's information icon, asked for at 128 pixels (a style may have it only smaller).
    const QPixmap information =
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &dialog).pixmap(128, 128);
    // Checked first because two null pixmaps would give equal images, and the comparison below
    // would then pass with no icon at all.
    EXPECT_FALSE(image(dialog).isNull());
    EXPECT_EQ(image(dialog).toImage(), information.toImage());
}

// The application name is still "casketkeeper" from the fixture, so this shows which of the two
// names wins.
TEST_F(AboutDialogTest, DisplayNameBeforeTheApplicationName)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Casket Keeper"));
    const Feldspar::AboutDialog dialog(nullptr, QString(), QString(), QImage());
    EXPECT_EQ(label(dialog, "productNameLabel")->text(), QStringLiteral("Casket Keeper"));
}

TEST_F(AboutDialogTest, GivenTextsWin)
{
    // A size that is neither square nor the 128 pixels of the fallback icon shows that the given
    // image is used, and unscaled.
    QImage icon(64, 48, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    const Feldspar::AboutDialog dialog(nullptr, QStringLiteral("Given Name"), QStringLiteral("Someone"),
                                       QStringLiteral("9.9"), {"libA 1.0", "libB \xc3\xa4 2"},
                                       QStringLiteral("https://example.org/casket"), QStringLiteral("Keeps secrets."),
                                       icon);
    EXPECT_EQ(label(dialog, "productNameLabel")->text(), QStringLiteral("Given Name"));
    EXPECT_EQ(label(dialog, "creatorLabel")->text(), QStringLiteral("developed by Someone"));
    EXPECT_EQ(label(dialog, "versionLabel")->text(), QStringLiteral("9.9"));
    // The bytes c3 a4 given for libB must come out as the one character U+00E4. That holds only if
    // the list is decoded as UTF-8; Latin-1 would make two characters of them.
    EXPECT_EQ(label(dialog, "versionLabel")->toolTip(),
              QStringLiteral("<p>Linked against:</p><ul><li>libA 1.0</li><li>libB \u00e4 2</li></ul>"));
    EXPECT_FALSE(label(dialog, "websiteLabel")->isHidden());
    EXPECT_EQ(label(dialog, "websiteLabel")->text(),
              QStringLiteral("For updates and bug reports visit the <a href=\"https://example.org/casket\" "
                             "style=\"text-decoration: underline; color: palette(link);\">project website</a>."));
    EXPECT_EQ(label(dialog, "descLabel")->text(), QStringLiteral("Keeps secrets."));
    EXPECT_EQ(image(dialog).size(), QSize(64, 48));
}

// A creator given as markup stands alone: the "developed by " put before plain names is left out,
// and the tags are not escaped.
TEST_F(AboutDialogTest, RichTextCreatorIsShownAsItIs)
{
    const Feldspar::AboutDialog dialog(nullptr, QString(), QStringLiteral("<a href=\"https://x\">The Makers</a>"),
                                       QString(), QString(), QString(), QImage());
    EXPECT_EQ(label(dialog, "creatorLabel")->text(), QStringLiteral("<a href=\"https://x\">The Makers</a>"));
}

TEST_F(AboutDialogTest, TheIdentityRecordFillsTheGaps)
{
    // Filled in before the dialog is built, while the constructor arguments stay empty, so these
    // values can only come from the record.
    Basalt::applicationDetails.url = "https://casket.example";
    Basalt::applicationDetails.description = "A password store \xe2\x80\x94 from the record";
    Basalt::applicationDetails.dependencyVersions = {"OpenSSL 3", "zlib 1.2"};
    const Feldspar::AboutDialog dialog(nullptr, QString(), QString(), QImage());
    EXPECT_EQ(label(dialog, "versionLabel")->toolTip(),
              QStringLiteral("<p>Linked against:</p><ul><li>OpenSSL 3</li><li>zlib 1.2</li></ul>"));
    // Looking for the link target is enough here, since GivenTextsWin compares the whole sentence.
    EXPECT_TRUE(label(dialog, "websiteLabel")->text().contains(QLatin1String("href=\"https://casket.example\"")));
    EXPECT_FALSE(label(dialog, "websiteLabel")->isHidden());
    EXPECT_EQ(label(dialog, "descLabel")->text(), QStringLiteral("A password store \u2014 from the record"));

    // Given texts and lists still come first.
    const Feldspar::AboutDialog given(nullptr, QString(), QString(), QString(), {"mine"},
                                      QStringLiteral("https://given"), QStringLiteral("Given."), QImage());
    // The exact text shows that a given list replaces the one in the record, which still holds two
    // libraries, and is not merged with it.
    EXPECT_EQ(label(given, "versionLabel")->toolTip(), QStringLiteral("<p>Linked against:</p><ul><li>mine</li></ul>"));
    EXPECT_TRUE(label(given, "websiteLabel")->text().contains(QLatin1String("href=\"https://given\"")));
    EXPECT_EQ(label(given, "descLabel")->text(), QStringLiteral("Given."));
}

TEST_F(AboutDialogTest, TheQtLinkOpensTheToolkitsAboutBox)
{
    Feldspar::AboutDialog dialog(nullptr, QString(), QString(), QImage());
    Testing::ModalAnswerer answerer;
    QString title;
    // Set up before the link is activated, because a modal box can hold up the emit until
    // something closes it. The title is copied while the box still exists.
    answerer.answer(QStringLiteral("OK"), [&](QWidget &box) { title = box.windowTitle(); });
    QLabel *const qtVersion = label(dialog, "qtVersionLabel");
    // Any other link target must open nothing, so the prepared answer is still unused after it.
    emit qtVersion->linkActivated(QStringLiteral("elsewhere"));
    EXPECT_EQ(answerer.answeredCount(), 0);
    emit qtVersion->linkActivated(QStringLiteral("qtversion"));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(title, QStringLiteral("About Qt"));
}

TEST_F(AboutDialogTest, CentredOnItsParent)
{
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    const Feldspar::AboutDialog dialog(&parent, QString(), QString(), QImage());
    // With the fixed size of 480 x 380 the dialog has to start at x = 100 + (800 - 480) / 2 = 260
    // and y = 100 + (600 - 380) / 2 = 210. Both centres then come out as (499, 399), as QRect
    // rounds the half down.
    EXPECT_EQ(dialog.geometry().center(), parent.geometry().center());
}

} // namespace
