// The password generator in a real window: real clicks, and the copied password as another X client
// reads it.

#include "gui/clipboardkeeper.h"
#include "gui/passwordgeneratordialog.h"
#include "gui/tests/secretlifetime.h"
#include "gui/tests/xclip.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

using XvfbPasswordGeneratorDialog = Testing::XvfbTest;

TEST_F(XvfbPasswordGeneratorDialog, GeneratesCopiesAndClosesThroughRealClicks)
{
    // The minute outlasts the test body, so the copied password is still on the clipboard when
    // xclip reads it.
    const GuiTesting::ScopedSecretLifetime secretLifetime(60s);
    // The guarded pointer turns null once the dialog is destroyed, which lets the end of the test
    // tell a deleted dialog from a hidden one.
    QPointer<QtGui::PasswordGeneratorDialog> dialog = new QtGui::PasswordGeneratorDialog;
    dialog->move(200, 150);
    ASSERT_TRUE(Testing::showAndActivate(*dialog));
    auto *const generate =
        dialog->findChild<QCommandLinkButton *>(QStringLiteral("generatePassowordCommandLinkButton"));
    auto *const copy = dialog->findChild<QCommandLinkButton *>(QStringLiteral("copyPasswordCommandLinkButton"));
    auto *const password = dialog->findChild<QLineEdit *>(QStringLiteral("passwordLineEdit"));
    auto *const close = dialog->findChild<QPushButton *>(QStringLiteral("closePushButton"));
    ASSERT_TRUE(generate && copy && password && close);

    ASSERT_TRUE(Testing::clickAt(*generate));
    EXPECT_EQ(password->text().size(), 10);
    ASSERT_TRUE(copy->isEnabled());
    ASSERT_TRUE(Testing::clickAt(*copy));
    Testing::saveScreenScreenshot(QStringLiteral("passwordgeneratordialog-xvfb"));

    const Testing::XclipResult copied = Testing::readClipboardWithXclip();
    ASSERT_TRUE(copied.finished);
    EXPECT_EQ(QString::fromUtf8(copied.output), password->text());
    // Clipboard managers that know this target keep the text out of their history; only its
    // presence is checked here, not its content.
    EXPECT_TRUE(Testing::clipboardTargets().contains(QByteArrayLiteral("x-kde-passwordManagerHint")));

    ASSERT_TRUE(Testing::clickAt(*close));
    // A deleteLater() waits for an event loop that the test body never returns to, so pending
    // deletions are delivered by hand, for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // The keeper outlives the dialog, so without this the password could stay on the clipboard for
    // later tests.
    QtGui::ClipboardKeeper::instance().clearOurCopy();
}

} // namespace
