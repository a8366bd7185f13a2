#include "widgets/stylesheetfile.h"

#include "support/platform/platform.h"

#include <QByteArray>
#include <QFile>

#include <iostream>
#include <string>
#include <system_error>

namespace Feldspar {

void reportStyleSheet(const char *what, const QString &path, const char *why)
{
    std::cerr << what << " the specified stylesheet \"" << path.toLocal8Bit().constData() << '"' << why << '.'
              << std::endl;
}

QString readStyleSheetFile(const QString &path)
{
    // Through the platform's open, which refuses what is no regular file without waiting for a FIFO's
    // writer; QFile would block on one, or read a device without end.
    std::error_code error;
    const int descriptor = Basalt::Platform::openFile(QFile::encodeName(path).toStdString(), {.read = true}, error);
    QFile file;
    if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0) {
            Basalt::Platform::closeFile(descriptor);
        }
        reportStyleSheet("Unable to open", path);
        reportStyleSheet("Unable to read", path);
        return QString();
    }
    const QByteArray contents = file.read(maximumStyleSheetSize + 1);
    if (file.error() != QFileDevice::NoError) {
        reportStyleSheet("Unable to read", path);
        return QString();
    }
    if (contents.size() > maximumStyleSheetSize) {
        const std::string why = " because it is larger than " + std::to_string(maximumStyleSheetSize) + " bytes";
        reportStyleSheet("Unable to read", path, why.c_str());
        return QString();
    }
    return QString::fromUtf8(contents);
}

} // namespace Feldspar
