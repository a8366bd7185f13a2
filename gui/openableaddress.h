#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace QtGui {

// The web or file address a field value holds: a value beginning with "http:", "https:" or "file:"
// (in exactly this case), parsed tolerantly. Anything else gives none.
std::optional<QUrl> openableAddress(const QString &value);

} // namespace QtGui
