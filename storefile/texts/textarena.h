#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace Io {

// Keeps the labels, names and values of a tree being read (or copied) packed in a few large blocks,
// instead of a heap allocation per string: a large store holds hundreds of thousands of them. The
// blocks live until the last Share of them goes, and are wiped then.
class TextArena
{
    struct Blocks;
    struct Counted
    {
        std::size_t shares = 0;
    };

public:
    // Held by everything whose texts lie in the arena's blocks. The tree is used from one thread, so
    // the count is a plain one.
    class Share
    {
    public:
        Share() noexcept = default;
        Share(const Share &other) noexcept
            : m_blocks(other.m_blocks)
        {
            add(m_blocks);
        }
        Share(Share &&other) noexcept
            : m_blocks(other.m_blocks)
        {
            other.m_blocks = nullptr;
        }
        Share &operator=(const Share &other) noexcept
        {
            if (m_blocks != other.m_blocks) {
                add(other.m_blocks);
                drop();
                m_blocks = other.m_blocks;
            }
            return *this;
        }
        Share &operator=(Share &&other) noexcept
        {
            if (this != &other) {
                drop();
                m_blocks = other.m_blocks;
                other.m_blocks = nullptr;
            }
            return *this;
        }
        ~Share() { drop(); }

        explicit operator bool() const noexcept { return m_blocks != nullptr; }
        bool operator==(const Share &other) const noexcept { return m_blocks == other.m_blocks; }

    private:
        friend class TextArena;
        // Takes over a count already added.
        explicit Share(Counted *blocks) noexcept
            : m_blocks(blocks)
        {}
        static void add(Counted *blocks) noexcept
        {
            if (blocks) {
                ++blocks->shares;
            }
        }
        void drop() noexcept
        {
            if (m_blocks && --m_blocks->shares == 0) {
                free(m_blocks);
            }
            m_blocks = nullptr;
        }
        static void free(Counted *blocks) noexcept;

        Counted *m_blocks = nullptr;
    };

    // The first block is `firstBlockSize` bytes, later ones grow up to a limit.
    explicit TextArena(std::size_t firstBlockSize = defaultFirstBlockSize);
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;
    ~TextArena();

    // A copy of `bytes` that lives as long as a share of this arena does. Empty text takes no room.
    std::string_view keep(std::string_view bytes)
    {
        char *const target = allot(bytes.size());
        copy(target, bytes);
        return {target, bytes.size()};
    }
    // Room for `size` bytes that lives as long as a share of this arena does, for a text that is
    // written there in pieces.
    char *allot(std::size_t size)
    {
        if (size > m_left || size == 0) {
            return allotInNewBlock(size);
        }
        char *const target = m_free;
        m_free += size;
        m_left -= size;
        return target;
    }
    // A share of the blocks, made on first use.
    Share share()
    {
        blocks();
        return m_share;
    }
    // Whether `share` is a share of this arena's blocks.
    bool isSharedBy(const Share &share) const noexcept { return share && share == m_share; }

private:
    static constexpr std::size_t defaultFirstBlockSize = 4 * 1024;
    static constexpr std::size_t largestBlockSize = 1024 * 1024;

    Counted *blocks()
    {
        if (!m_share) {
            makeBlocks();
        }
        return m_share.m_blocks;
    }
    void makeBlocks();
    void closeBlock();
    char *allotInNewBlock(std::size_t size);
    // Texts are mostly short. The compiler turns a copy of at most 127 bytes into a string
    // instruction whose start-up costs more than the copy itself; two overlapping words do not.
    static void copy(char *target, std::string_view bytes)
    {
        const char *const source = bytes.data();
        const auto size = bytes.size();
        if (size < 4) {
            if (size != 0) {
                target[0] = source[0];
                target[size / 2] = source[size / 2];
                target[size - 1] = source[size - 1];
            }
        } else if (size <= 8) {
            copyWords<4>(target, source, size);
        } else if (size <= 16) {
            copyWords<8>(target, source, size);
        } else if (size <= 32) {
            copyWords<16>(target, source, size);
        } else if (size <= 64) {
            copyWords<32>(target, source, size);
        } else if (size <= 128) {
            copyWords<64>(target, source, size);
        } else {
            std::memcpy(target, source, size);
        }
    }
    // The first and the last `Word` bytes of `size` (Word <= size <= 2 * Word), which may overlap.
    template <std::size_t Word>
    static void copyWords(char *target, const char *source, std::size_t size)
    {
        char head[Word];
        char tail[Word];
        std::memcpy(head, source, Word);
        std::memcpy(tail, source + size - Word, Word);
        std::memcpy(target, head, Word);
        std::memcpy(target + size - Word, tail, Word);
    }

    Share m_share;
    char *m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextBlockSize;
};

} // namespace Io
