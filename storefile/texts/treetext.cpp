#include "storefile/texts/treetext.h"

#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <new>

namespace Io {

void TreeText::copyWithShare(const TreeText &other)
{
    if (this == &other) {
        return;
    }
    if (other.owned()) {
        assign(other.view());
    } else {
        borrow(other.view());
    }
}

void TreeText::assign(std::string_view text)
{
    if (text.size() >= ownedBit) {
        throw std::bad_alloc();
    }
    if (text.empty()) {
        release();
        return;
    }
    // Copied before the old bytes go, which `text` may be part of.
    auto bytes = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    release();
    m_data = bytes.release();
    m_sizeAndOwned = text.size() | ownedBit;
}

void TreeText::freeOwned() noexcept
{
    OPENSSL_cleanse(const_cast<char *>(m_data), size());
    delete[] m_data;
}

} // namespace Io
