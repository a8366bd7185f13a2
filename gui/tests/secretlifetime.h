#pragma once

#include "gui/clipboardkeeper.h"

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

} // namespace GuiTesting
