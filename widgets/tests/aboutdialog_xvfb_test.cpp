// The about dialog as the main window shows it, and its Qt link under the pointer.

#include "widgets/aboutdialog.h"

#include "support/applicationdetails.h"
#include "support/applicationidentity.h"

#include "testing/gui/modalanswerer.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XvfbAboutDialog = Testing::XvfbTest;

TEST_F(XvfbAboutDialog, LooksRightAndTheQtLinkOpensQtsAboutBox)
{
    // These four values are process-wide state and not constructor arguments, so they are set
    // before the dialog is built and the screenshot is taken.
    QCoreApplication::setApplicationName(QStringLiteral("Casket Keeper"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(Basalt::ApplicationIdentity::version));
    QCoreApplication::setOrganizationName(QStringLiteral("The Casket Keeper developers"));
    Basalt::applicationDetails.dependencyVersions = {"Qt 6", "OpenSSL 3", "zlib 1.2"};
    const QImage image =
        QIcon(QStringLiteral(":/feldspar/icons/hicolor/48x48/apps/qtcreator.svg")).pixmap(128, 128).toImage();
    Feldspar::AboutDialog dialog(nullptr, QStringLiteral("https://casketkeeper.example.org"),
                                 QStringLiteral("A password store with an encrypted store file"), image);
    ASSERT_TRUE(Testing::showAndActivate(dialog));
    Testing::processEventsFor(200);
    Testing::saveScreenshot(dialog, QStringLiteral("aboutdialog-xvfb"));

    // The answer is registered before the click because a modal box can block inside the click
    // until it is closed. The callback copies the title while the box still exists.
    Testing::ModalAnswerer answerer;
    QString title;
    answerer.answer(QStringLiteral("OK"), [&](QWidget &box) { title = box.windowTitle(); });
    auto *const qtVersion = dialog.findChild<QLabel *>(QStringLiteral("qtVersionLabel"));
    ASSERT_NE(qtVersion, nullptr);
    // The link text sits in the middle of the centred label.
    ASSERT_TRUE(Testing::clickAt(*qtVersion));
    // The click may return before the box has opened, so the title is compared only after a wait
    // of up to 5 seconds for the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.allAnswered(); }, 5000));
    EXPECT_EQ(title, QStringLiteral("About Qt"));
    // The details are a global, so the three entries are cleared for tests that run later in the
    // same process.
    Basalt::applicationDetails = Basalt::ApplicationDetails();
}

} // namespace
