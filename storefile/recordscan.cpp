/*
 * Walks a category tree's records in memory without building entries, and picks the subtrees whose
 * byte length suits the caller. Scanner moves a position forward and answers false once bytes run
 * out or a value is outside what it accepts; planSubtrees turns that into a refusal of the whole
 * input. A stack of open categories takes the place of recursion: child counts run down as records
 * pass, and a category's span is judged when its count reaches zero.
 */
#include "storefile/recordscan.h"

#include "storefile/entry.h"
#include "storefile/recordlayout.h"

#include "support/binaryreader.h"

#include <cstdint>

namespace Io {

namespace {

using namespace RecordLayout;

// The longest string the record reader takes straight from memory.
constexpr std::uint64_t plainStringLength = 4096;

// Keeps m_position at or below m_size, so that m_size - m_position cannot wrap. After a false
// answer the position may stand in the middle of a record, so the walk has to end there.
class Scanner
{
public:
    Scanner(const char *data, std::size_t size)
        : m_data(reinterpret_cast<const unsigned char *>(data))
        , m_size(size)
    {}

    std::size_t position() const { return m_position; }
    bool atEnd() const { return m_position == m_size; }
    // The caller has checked atEnd() first: there is no bounds check here.
    unsigned char peek() const { return m_data[m_position]; }

    bool byte(unsigned char &value)
    {
        if (m_position == m_size) {
            return false;
        }
        value = m_data[m_position++];
        return true;
    }

    bool skip(std::uint64_t count)
    {
        // Compared with what is left, because adding a huge count to the position could overflow.
        if (count > m_size - m_position) {
            return false;
        }
        m_position += static_cast<std::size_t>(count);
        return true;
    }

    bool uint16(std::uint32_t &value)
    {
        if (m_size - m_position < 2) {
            return false;
        }
        value = static_cast<std::uint32_t>(m_data[m_position]) << 8 | m_data[m_position + 1];
        m_position += 2;
        return true;
    }

    bool uint32(std::uint32_t &value)
    {
        if (m_size - m_position < 4) {
            return false;
        }
        const auto *bytes = m_data + m_position;
        value = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        m_position += 4;
        return true;
    }

    // A length-prefixed string, passed over.
    bool string()
    {
        unsigned char first = 0;
        // A zero first byte has no marker bit; the record reader throws on it.
        if (!byte(first) || first == 0) {
            return false;
        }
        const auto size = Basalt::variableLengthIntegerSize(first);
        // The marker bit is taken off and the following bytes are appended: 0x85 alone is length
        // 5, while 0x40 0xC8 is 0 << 8 | 0xC8 = 200.
        std::uint64_t length = first & static_cast<unsigned char>(~Basalt::variableLengthIntegerMarker(size));
        for (std::size_t following = size - 1; following > 0; --following) {
            unsigned char next = 0;
            if (!byte(next)) {
                return false;
            }
            length = length << 8 | next;
        }
        return length <= plainStringLength && skip(length);
    }

    // A category record up to its child count.
    bool categoryHeader(std::uint32_t &childCount)
    {
        unsigned char version = 0;
        if (!byte(version) || version > nodeExtendedVersion || !string()) {
            return false;
        }
        if (version == nodeExtendedVersion) {
            std::uint32_t blockLength = 0;
            if (!uint16(blockLength) || !skip(blockLength)) {
                return false;
            }
        }
        return uint32(childCount);
    }

    bool account(std::uint64_t &fields)
    {
        unsigned char version = 0;
        // The marker test and the upper bound together leave just 0x80 and 0x81.
        if (!byte(version) || !(version & accountMarker) || version > accountExtendedVersion || !string()) {
            return false;
        }
        if (version == accountExtendedVersion) {
            std::uint32_t blockLength = 0;
            if (!uint16(blockLength) || !skip(blockLength)) {
                return false;
            }
        }
        std::uint32_t fieldCount = 0;
        if (!uint32(fieldCount)) {
            return false;
        }
        // The total runs over all accounts and is checked before the fields are walked, so an
        // excessive count is refused at once.
        fields += fieldCount;
        if (fields > maximumFields) {
            return false;
        }
        // A field takes at least four bytes (version, two empty strings, type), so a count larger
        // than the data soon runs out of bytes. The extended block comes after the type.
        for (; fieldCount > 0; --fieldCount) {
            unsigned char fieldVersion = 0;
            unsigned char type = 0;
            if (!byte(fieldVersion) || fieldVersion > fieldExtendedVersion || !string() || !string() || !byte(type) ||
                type > 1) {
                return false;
            }
            if (fieldVersion == fieldExtendedVersion) {
                std::uint32_t blockLength = 0;
                if (!uint16(blockLength) || !skip(blockLength)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    const unsigned char *m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

} // namespace

bool planSubtrees(const char *data, std::size_t size, std::size_t maximumSpan, std::size_t minimumSpan,
                  std::vector<SubtreeSpan> &spans)
{
    // A category whose children are still being walked: where its record starts, and how many
    // children are to come. The stack's size is the current nesting depth.
    struct Pending
    {
        std::size_t begin;
        std::uint32_t childrenLeft;
    };

    spans.clear();
    Scanner scanner(data, size);
    // The top category counts as one; other entries are counted through the child count of their
    // parent, before they are reached.
    std::uint64_t entries = 1;
    std::uint64_t fields = 0;
    std::uint32_t childCount = 0;
    if (!scanner.categoryHeader(childCount)) {
        return false;
    }
    entries += childCount;
    std::vector<Pending> pending{{0, childCount}};
    while (entries <= maximumEntries) {
        auto &current = pending.back();
        if (current.childrenLeft == 0) {
            // Copied because pop_back ends the life of what `current` refers to.
            const auto begin = current.begin;
            pending.pop_back();
            if (pending.empty()) {
                // The top category closes the walk without being offered as a span itself, and
                // bytes after it are not looked at.
                return true;
            }
            // With limits 100 and 20, children at 20 to 50 and 50 to 95 are noted first. Their
            // parent, 10 to 95, has 85 bytes, so both are dropped for it; had it taken 120 bytes,
            // they would have stayed. Spans of earlier siblings begin before the parent and are
            // kept, so the list stays in record order without overlaps.
            if (scanner.position() - begin <= maximumSpan) {
                // It holds the spans found inside it.
                while (!spans.empty() && spans.back().begin > begin) {
                    spans.pop_back();
                }
                if (scanner.position() - begin >= minimumSpan) {
                    spans.push_back({begin, scanner.position()});
                }
            }
            continue;
        }
        // Done before the push below, which may move the stack's elements and leave `current`
        // dangling.
        --current.childrenLeft;
        if (scanner.atEnd()) {
            break;
        }
        if (scanner.peek() & accountMarker) {
            if (!scanner.account(fields)) {
                break;
            }
            continue;
        }
        if (pending.size() >= maximumEntryDepth) {
            break;
        }
        // Taken before the header is read, so that the span includes the category's own record.
        const auto begin = scanner.position();
        if (!scanner.categoryHeader(childCount)) {
            break;
        }
        entries += childCount;
        pending.push_back({begin, childCount});
    }
    // Every break and an exceeded entry limit end here; spans found so far are dropped, since the
    // records as a whole were refused.
    spans.clear();
    return false;
}

} // namespace Io
