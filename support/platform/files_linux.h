#pragma once

// What the Linux sources of the file topics (opening, replacing, loading the module) share.

#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace Basalt::Platform::Linux {

std::error_code systemError(int error);

// A file-size limit must fail a write with EFBIG, as a full disk fails it, instead of ending the
// process and losing the user's edits. Checked on every call: a forked child may have reset it.
void ignoreFileSizeSignal();

// Why a file of this type is no store; none for a regular file.
std::error_code nonRegularError(mode_t mode);

// Opening a FIFO or a device may block or act on the device; O_NONBLOCK keeps the open from waiting
// for a FIFO's other end, O_NOCTTY keeps a terminal from becoming ours.
inline constexpr int probingFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Closes the descriptor it holds when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    // Closes now; false with errno set when the close reports an error (a late write failure).
    bool close()
    {
        const int descriptor = std::exchange(m_descriptor, -1);
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

} // namespace Basalt::Platform::Linux
