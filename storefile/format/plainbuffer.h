#pragma once

#include <cstddef>

namespace Io {

// The payload of a store being loaded or saved: secret bytes, wiped before they go back to the heap or
// the system (a large one in pages of its own). A reader that goes through it front to back hands back what it has read
// (releaseBefore), so that the payload and the tree built from it are never resident in full at the
// same time.
class PlainBuffer
{
public:
    PlainBuffer() = default;
    explicit PlainBuffer(std::size_t size);
    PlainBuffer(PlainBuffer &&other) noexcept;
    PlainBuffer &operator=(PlainBuffer &&other) noexcept;
    PlainBuffer(const PlainBuffer &) = delete;
    PlainBuffer &operator=(const PlainBuffer &) = delete;
    ~PlainBuffer();

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Growing shows zeros, or what the buffer held there before it shrank; growing beyond the mapping
    // moves its pages to a larger one, without copying them.
    void resize(std::size_t size);
    // As resize, for a writer that writes every new byte before anything reads it, or shrinks to
    // what it wrote: a buffer on the heap is not zeroed first.
    void resizeForOverwrite(std::size_t size);
    void clear() { resize(0); }
    // A small buffer is a heap block; a large one is a mapping of its own, whose pages a first write
    // faults in.
    bool onHeap() const { return m_onHeap; }
    // Shrinks to `size` bytes for the one writer a buffer has had, which wrote from the start and no
    // further: the bytes past it were never written, so they need no wipe (nor the page faults a wipe
    // would cost).
    void shrinkToWritten(std::size_t size);
    // Wipes the whole pages before `offset` and gives them back; they read as zeros afterwards. A
    // large buffer gives back whole huge pages only, so less may go back than asked.
    void releaseBefore(std::size_t offset);

private:
    void wipeAndFree();
    void resize(std::size_t size, bool zeroed);
    void grow(std::size_t capacity, bool zeroed);

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0;
    // Bytes below this were wiped and given back; bytes from `m_touched` on were never written.
    std::size_t m_released = 0;
    std::size_t m_touched = 0;
    // Small buffers are heap blocks, large ones mappings of their own.
    bool m_onHeap = false;
};

} // namespace Io
