/*
 * Renders the store as an HTML table, setting what the last load found beside what a save with the
 * given flags would write. Version and features come from members that load fills, while the
 * counts come from the tree in memory, so unsaved edits show up in them. The file itself is not
 * touched.
 */
#include "storefile/vellum.h"

#include "storefile/tree/entry.h"
#include "storefile/tree/nodeentry.h"

#include <string>
#include <string_view>

namespace Io {

namespace {

// One pass over the text, so the ampersand of an entity just added is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Single quotes stay as they are, so the result suits element text, not
// single-quoted attributes.
std::string escapedHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

std::string Vellum::summary(VellumSaveFlags flags) const
{
    std::string html = "<table>";
    if (!m_path.empty()) {
        html += "<tr><td>Path:</td><td>" + escapedHtml(m_path) + "</td></tr>";
    }
    html += "<tr><td>Version:</td><td>" + std::to_string(m_version) + "</td></tr>";
    // The extra row appears only on a difference: 3 loaded and 5 to be written adds a row naming
    // 5.
    const auto versionAfter = versionAfterSaving(flags);
    if (versionAfter != m_version) {
        html += "<tr><td></td><td>(on disk, after saving: " + std::to_string(versionAfter) + ")</td></tr>";
    }
    html += "<tr><td>Features:</td><td>" + flagsToString(m_saveFlags) + "</td></tr>";
    if (flags != m_saveFlags) {
        html += "<tr><td></td><td>(on disk, after saving: " + flagsToString(flags) + ")</td></tr>";
    }
    EntryStatistics statistics;
    if (m_root) {
        m_root->collectStatistics(statistics);
    }
    html += "<tr><td>Number of categories:</td><td>" + std::to_string(statistics.nodeCount) +
            "</td></tr><tr><td>Number of accounts:</td><td>" + std::to_string(statistics.accountCount) +
            "</td></tr><tr><td>Number of fields:</td><td>" + std::to_string(statistics.fieldCount) +
            "</td></tr></table>";
    return html;
}

} // namespace Io
