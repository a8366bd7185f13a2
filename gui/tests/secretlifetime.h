#pragma once

#include "gui/clipboardkeeper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace GuiTesting {

// Gives the application's clipboard keeper another secret lifetime while it lives: the keeper lives
// as long as the application, past the test that shortened its time.
class ScopedSecretLifetime
{
public:
    explicit ScopedSecretLifetime(std::chrono::milliseconds lifetime)
    {
        QtGui::ClipboardKeeper::instance().setSecretLifetime(lifetime);
    }
    ScopedSecretLifetime(const ScopedSecretLifetime &) = delete;
    ScopedSecretLifetime &operator=(const ScopedSecretLifetime &) = delete;
    ~ScopedSecretLifetime() { QtGui::ClipboardKeeper::instance().setSecretLifetime(m_saved); }

private:
    const std::chrono::milliseconds m_saved = QtGui::ClipboardKeeper::instance().secretLifetime();
};

// Waits for a clearing of the clipboard that is due, however late a loaded machine lets its timer fire
// (up to ten seconds).
inline ::testing::AssertionResult clipboardClearedInTime()
{
    const QClipboard &clipboard = *QGuiApplication::clipboard();
    if (QTest::qWaitFor([&clipboard] { return clipboard.text().isEmpty(); }, 10000)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the clipboard still holds \"" << clipboard.text().toStdString() << "\"";
}

} // namespace GuiTesting
