// The throwing forms of operator new, for the executable that allocates through mimalloc. mimalloc's
// own forms abort the process when memory runs out (it never sees a new-handler), from whichever
// thread asked. Defined in the executable, which exports its symbols, these take their place in the
// whole process (the GUI module, Qt and the standard library included): a failed allocation is
// std::bad_alloc, which the front ends report as a failed open or save. The nothrow and delete forms
// stay mimalloc's, which frees what these take from it.

#include <cstddef>
#include <new>

#include <mimalloc.h>

namespace {

template <typename Allocate>
void *allocateOrThrow(Allocate allocate)
{
    for (;;) {
        if (void *block = allocate()) {
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void *allocate(std::size_t size)
{
    return allocateOrThrow([size] { return mi_malloc(size); });
}

void *allocate(std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow([=] { return mi_malloc_aligned(size, static_cast<std::size_t>(alignment)); });
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}
