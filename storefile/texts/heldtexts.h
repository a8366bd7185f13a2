#pragma once

#include "storefile/texts/textarena.h"
#include "storefile/texts/treetext.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

namespace Io {

// The texts of one part of the tree (an entry's label; a field's name and value), each either bytes
// of its own or bytes that a TextArena keeps, together with the share of that arena that keeps them:
// the only way to borrow a text, so that no copy or move can take a borrowed text without its share.
template <std::size_t Count>
class HeldTexts
{
public:
    HeldTexts() noexcept = default;
    // Texts of their own.
    explicit HeldTexts(const std::array<std::string_view, Count> &texts)
    {
        for (std::size_t index = 0; index != Count; ++index) {
            if (!texts[index].empty()) {
                m_texts[index].assign(texts[index]);
            }
        }
    }
    HeldTexts(const HeldTexts &other)
        : m_share(other.m_share)
    {
        for (std::size_t index = 0; index != Count; ++index) {
            m_texts[index].copyWithShare(other.m_texts[index]);
        }
    }
    HeldTexts(HeldTexts &&other) noexcept = default;
    HeldTexts &operator=(const HeldTexts &other)
    {
        if (this != &other) {
            HeldTexts copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    // The old share goes first; nothing reads the old texts after that.
    HeldTexts &operator=(HeldTexts &&other) noexcept = default;
    ~HeldTexts() = default;

    std::string_view operator[](std::size_t index) const noexcept { return m_texts[index].view(); }
    // Bytes of its own, a copy of `text` (which may be any text of this holder).
    void assign(std::size_t index, std::string_view text) { m_texts[index].assign(text); }
    // A copy of `bytes` kept in `arena`.
    void keep(std::size_t index, TextArena &arena, std::string_view bytes)
    {
        holdShareOf(arena);
        m_texts[index].borrow(arena.keep(bytes));
    }
    // Room for `size` bytes in `arena`, which the text then is once the caller has written them.
    std::span<char> keepRoom(std::size_t index, TextArena &arena, std::size_t size)
    {
        holdShareOf(arena);
        const std::span<char> room(arena.allot(size), size);
        m_texts[index].borrow({room.data(), room.size()});
        return room;
    }

private:
    void holdShareOf(TextArena &arena)
    {
        if (arena.isSharedBy(m_share)) {
            return;
        }
        // Texts borrowed from another arena lose their share: they take bytes of their own first.
        for (auto &text : m_texts) {
            if (text.borrowed()) {
                text.assign(text.view());
            }
        }
        m_share = arena.share();
    }

    TextArena::Share m_share;
    std::array<TreeText, Count> m_texts;
};

} // namespace Io
