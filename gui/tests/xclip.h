#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

namespace Testing {

// The clipboard selection as another X client sees it, read with xclip while this process goes on
// serving its own selection requests.
struct XclipResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// xclip -selection clipboard [extraArgs] -o
XclipResult readClipboardWithXclip(const QStringList &extraArgs = {});
// The targets (MIME types and X atoms) that the clipboard's owner offers; empty when there is no owner.
QByteArrayList clipboardTargets();

} // namespace Testing
