#include "storefile/texts/textarena.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Io {

struct TextArena::Blocks : Counted
{
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    ~Blocks()
    {
        // Values are passwords as often as not.
        for (auto &block : blocks) {
            OPENSSL_cleanse(block.bytes.get(), block.size);
        }
    }

    // Each block's size is the part of it handed out, set when the arena moves on from it; beyond
    // that nothing was written, nor needs a wipe (nor the page faults a wipe would cost).
    std::vector<Block> blocks;
};

void TextArena::Share::free(Counted *blocks) noexcept
{
    delete static_cast<Blocks *>(blocks);
}

TextArena::TextArena(std::size_t firstBlockSize)
    : m_nextBlockSize(std::clamp<std::size_t>(firstBlockSize, 64, largestBlockSize))
{}

TextArena::~TextArena()
{
    closeBlock();
}

void TextArena::closeBlock()
{
    if (m_share) {
        auto &blocks = static_cast<Blocks *>(m_share.m_blocks)->blocks;
        if (!blocks.empty()) {
            blocks.back().size -= m_left;
            m_left = 0;
        }
    }
}

void TextArena::makeBlocks()
{
    m_share = Share(new Blocks);
    Share::add(m_share.m_blocks);
}

char *TextArena::allotInNewBlock(std::size_t size)
{
    if (size == 0) {
        return nullptr;
    }
    auto &blocks = static_cast<Blocks *>(this->blocks())->blocks;
    // A text larger than a quarter of a block gets one of its own, before the current block, so that
    // the room left in that one is not given up.
    if (size > m_nextBlockSize / 4 && !blocks.empty()) {
        blocks.reserve(blocks.size() + 1);
        auto owned = std::make_unique_for_overwrite<char[]>(size);
        char *const target = owned.get();
        blocks.insert(blocks.end() - 1, {std::move(owned), size});
        return target;
    }
    closeBlock();
    const auto blockSize = std::max(size, m_nextBlockSize);
    blocks.push_back({std::make_unique_for_overwrite<char[]>(blockSize), blockSize});
    m_nextBlockSize = std::min(m_nextBlockSize * 2, largestBlockSize);
    char *const target = blocks.back().bytes.get();
    m_free = target + size;
    m_left = blockSize - size;
    return target;
}

} // namespace Io
