#include "gui/openableaddress.h"

#include <array>

namespace QtGui {

std::optional<QUrl> openableAddress(const QString &value)
{
    static constexpr std::array<QLatin1StringView, 3> prefixes{QLatin1StringView("http:"), QLatin1StringView("https:"),
                                                               QLatin1StringView("file:")};
    for (const QLatin1StringView prefix : prefixes) {
        if (value.startsWith(prefix, Qt::CaseSensitive)) {
            // The prefix alone decides: the optional can hold a QUrl that isn't valid.
            return QUrl(value, QUrl::TolerantMode);
        }
    }
    return std::nullopt;
}

} // namespace QtGui
