#include "gui/labelmatcher.h"

#include <QString>

#include <algorithm>

namespace QtGui {

namespace {

// Characters that make a pattern more than text (outside extended syntax, where blanks and '#'
// count as well).
constexpr std::string_view metaCharacters = "\\^$.|?*+()[]{}";

// The two characters outside ASCII that match ASCII letters when case is ignored: PCRE2 folds
// U+212A KELVIN SIGN with 'k' and U+017F LATIN SMALL LETTER LONG S with 's'. Every other
// character that matches an ASCII letter or digit without regard to case is ASCII itself.
constexpr std::string_view kelvinSign = "\xE2\x84\xAA";
constexpr std::string_view longS = "\xC5\xBF";

bool isPlainText(const QString &pattern)
{
    return std::all_of(pattern.cbegin(), pattern.cend(), [](QChar character) {
        const auto code = character.unicode();
        return code >= 0x20 && code < 0x7F && metaCharacters.find(static_cast<char>(code)) == std::string_view::npos;
    });
}

char lowerAscii(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

} // namespace

LabelMatcher::LabelMatcher(const QRegularExpression &expression)
    : m_expression(expression)
{
    const auto options = expression.patternOptions();
    const auto pattern = expression.pattern();
    if ((options != QRegularExpression::NoPatternOption && options != QRegularExpression::CaseInsensitiveOption) ||
        !isPlainText(pattern)) {
        return;
    }
    m_text = pattern.toStdString();
    if (options == QRegularExpression::CaseInsensitiveOption) {
        std::transform(m_text.begin(), m_text.end(), m_text.begin(), lowerAscii);
        m_kind = Kind::TextIgnoringCase;
    } else {
        m_kind = Kind::Text;
    }
}

bool LabelMatcher::matches(std::string_view label) const
{
    switch (m_kind) {
    case Kind::Text:
        // UTF-8 never holds an ASCII byte inside the sequence of another character, and decoding
        // turns every malformed byte into U+FFFD, so ASCII text is found in the bytes exactly where
        // it is found in the decoded string.
        return label.find(m_text) != std::string_view::npos;
    case Kind::TextIgnoringCase:
        return containsIgnoringCase(label);
    case Kind::Expression:
        break;
    }
    return QString::fromUtf8(label).contains(m_expression);
}

bool LabelMatcher::containsIgnoringCase(std::string_view label) const
{
    if (m_text.empty()) {
        return true;
    }
    for (std::size_t position = 0; position < label.size(); ++position) {
        if (matchesIgnoringCaseAt(label, position)) {
            return true;
        }
    }
    return false;
}

bool LabelMatcher::matchesIgnoringCaseAt(std::string_view label, std::size_t position) const
{
    for (const char wanted : m_text) {
        if (position >= label.size()) {
            return false;
        }
        const auto character = label[position];
        if (lowerAscii(character) == wanted) {
            ++position;
        } else if (wanted == 'k' && label.substr(position, kelvinSign.size()) == kelvinSign) {
            position += kelvinSign.size();
        } else if (wanted == 's' && label.substr(position, longS.size()) == longS) {
            position += longS.size();
        } else {
            return false;
        }
    }
    return true;
}

} // namespace QtGui
