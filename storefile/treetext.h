#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Io {

// A label, name or value of the tree: either bytes of its own, or bytes a TextArena keeps (what a
// read or a copied tree gives) for as long as the holder of the text holds a share of the arena. A
// plain copy or move has bytes of its own, so it is safe wherever it goes; a holder that takes the
// share along copies with copyWithShare and moves with takeWithShare. Its own bytes are wiped when
// freed: values are passwords as often as not.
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
    TreeText(const TreeText &other)
        : TreeText(other.view())
    {}
    TreeText(TreeText &&other) { *this = std::move(other); }
    TreeText &operator=(const TreeText &other)
    {
        if (this != &other) {
            assign(other.view());
        }
        return *this;
    }
    TreeText &operator=(TreeText &&other);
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
    // For a holder that copies the share of `other`'s holder too: borrows what `other` borrows.
    void copyWithShare(const TreeText &other);
    // For a holder that takes over the share of `other`'s holder too: takes the bytes as they are.
    void takeWithShare(TreeText &other) noexcept;
    // Points at `kept`, which a TextArena keeps as long as the holder of this text holds a share.
    void borrow(std::string_view kept) noexcept
    {
        release();
        m_data = kept.data();
        m_sizeAndOwned = kept.size();
    }

private:
    static constexpr std::size_t ownedBit = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);

    bool owned() const noexcept { return (m_sizeAndOwned & ownedBit) != 0; }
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
