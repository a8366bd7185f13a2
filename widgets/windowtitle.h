#pragma once

#include <QString>

namespace Feldspar {

// What a document window shows.
enum class DocumentState
{
    None = 0,     // no document open
    Saved = 1,    // open, no unsaved changes
    Modified = 2, // open with unsaved changes
};

// "accounts.cskpr - /home/me - Casket Keeper", with a "*" in front while modified; "Unsaved - …"
// for a document without a file; the application name alone when nothing is open. A state outside
// the enum gives a null text.
QString windowTitle(DocumentState state, const QString &filePath);

} // namespace Feldspar
