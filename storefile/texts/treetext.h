#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Io {

template <std::size_t Count>
class HeldTexts;

// A label, name or value of the tree: bytes of its own, wiped when freed (values are passwords as
// often as not), or, inside a HeldTexts, bytes that a TextArena keeps. Only HeldTexts borrows, and it
// moves and copies the arena's share along with its texts; a text of its own moves without a copy.
class TreeText
{
public:
    TreeText() noexcept = default;
    TreeText(std::string_view text)
    {
        if (!text.empty()) {
            assign(text);
        }
    }
    // A copy has bytes of its own.
    TreeText(const TreeText &other)
        : TreeText(other.view())
    {}
    TreeText(TreeText &&other) noexcept { take(other); }
    TreeText &operator=(const TreeText &other)
    {
        if (this != &other) {
            assign(other.view());
        }
        return *this;
    }
    TreeText &operator=(TreeText &&other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    TreeText &operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }
    ~TreeText() { release(); }

    std::string_view view() const noexcept { return {m_data, size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::size_t size() const noexcept { return m_sizeAndOwned & ~ownedBit; }
    bool empty() const noexcept { return size() == 0; }

    // Bytes of its own, a copy of `text` (which may lie in this text's own bytes).
    void assign(std::string_view text);

private:
    template <std::size_t Count>
    friend class HeldTexts;

    static constexpr std::size_t ownedBit = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);

    bool owned() const noexcept { return (m_sizeAndOwned & ownedBit) != 0; }
    bool borrowed() const noexcept { return m_data && !owned(); }
    // Points at `kept`, which an arena keeps for as long as the holder of this text holds a share.
    void borrow(std::string_view kept) noexcept
    {
        release();
        m_data = kept.data();
        m_sizeAndOwned = kept.size();
    }
    // What `other` has: the same borrowed bytes, or a copy of its own bytes.
    void copyWithShare(const TreeText &other);
    void take(TreeText &other) noexcept
    {
        m_data = other.m_data;
        m_sizeAndOwned = other.m_sizeAndOwned;
        other.m_data = nullptr;
        other.m_sizeAndOwned = 0;
    }
    void release() noexcept
    {
        if (owned()) {
            freeOwned();
        }
        m_data = nullptr;
        m_sizeAndOwned = 0;
    }
    void freeOwned() noexcept;

    const char *m_data = nullptr;
    std::size_t m_sizeAndOwned = 0;
};

} // namespace Io
