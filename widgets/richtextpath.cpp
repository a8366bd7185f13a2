#include "widgets/richtextpath.h"

#include <QTextBoundaryFinder>

namespace Feldspar {

namespace {

// No line break on either side, and nothing drawn.
constexpr char16_t wordJoiner = u'\u2060';
// A line break may come here, and nothing is drawn: the layout itself breaks after a slash only
// before some characters (not before a digit).
constexpr char16_t zeroWidthSpace = u'\u200b';

} // namespace

QString richTextPath(const QString &path)
{
    QString marked;
    marked.reserve(path.size() * 2);
    // Between characters as the user sees them, so that a combining mark stays with its letter.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, path);
    qsizetype start = 0;
    while (characters.toNextBoundary() != -1) {
        const qsizetype end = characters.position();
        const QStringView character = QStringView(path).sliced(start, end - start);
        // The layout breaks at a space whatever joins it, and rich text would merge two spaces.
        marked.append(character == u" " ? QStringView(u"\u00a0") : character);
        if (end < path.size()) {
            // After the root's slash a break would leave a lone "/" at a line's end.
            const bool separator = character == u"/" && start > 0;
            marked.append(QChar(separator ? zeroWidthSpace : wordJoiner));
        }
        start = end;
    }
    return marked.toHtmlEscaped();
}

} // namespace Feldspar
