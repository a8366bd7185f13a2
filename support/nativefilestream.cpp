#include "support/nativefilestream.h"

#include "support/platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <system_error>
#include <utility>

namespace Basalt {

namespace {

constexpr std::size_t fileBufferSize = 512;
constexpr const char *openFailedMessage = "_wopen failed";

[[noreturn]] void throwOpenFailure(std::error_code error)
{
    throw std::ios_base::failure(openFailedMessage, error);
}

[[noreturn]] void throwOpenFailure(int error)
{
    throwOpenFailure(std::error_code(error, std::system_category()));
}

// The buffer serves only the combinations of fopen's mode table, and of those only the ones whose
// platform flags agree with it. Anything else is refused before the file is touched: "in | trunc"
// would otherwise open read-only with O_TRUNC, which empties the file on Linux, and then fail.
bool isSupportedMode(std::ios_base::openmode mode)
{
    using std::ios_base;
    constexpr ios_base::openmode supported[] = {
        ios_base::in,
        ios_base::out,
        ios_base::out | ios_base::trunc,
        ios_base::out | ios_base::app,
        ios_base::in | ios_base::out,
        ios_base::in | ios_base::out | ios_base::trunc,
        ios_base::in | ios_base::out | ios_base::app,
    };
    const auto relevant = mode & (ios_base::in | ios_base::out | ios_base::trunc | ios_base::app);
    return std::find(std::begin(supported), std::end(supported), relevant) != std::end(supported);
}

Platform::FileOpenFlags platformFlags(std::ios_base::openmode mode)
{
    const bool in = mode & std::ios_base::in;
    const bool out = mode & std::ios_base::out;
    Platform::FileOpenFlags flags;
    flags.read = in || !out;
    flags.write = out;
    flags.create = out && !in;
    flags.truncate = mode & std::ios_base::trunc;
    flags.append = mode & std::ios_base::app;
    return flags;
}

// Wraps descriptor in a new buffer. When closeOnFailure is set the descriptor is ours and is closed
// should the buffer not take it.
OpenedFile wrapDescriptor(int descriptor, std::ios_base::openmode mode, bool closeOnFailure)
{
    std::unique_ptr<NativeFileBuffer> buffer;
    try {
        buffer = std::make_unique<NativeFileBuffer>(descriptor, mode, fileBufferSize);
    } catch (...) {
        if (closeOnFailure) {
            Platform::closeFile(descriptor);
        }
        throw;
    }
    if (!buffer->is_open()) {
        const int error = errno != 0 ? errno : EINVAL;
        if (closeOnFailure) {
            Platform::closeFile(descriptor);
        }
        throwOpenFailure(error);
    }
    return OpenedFile{std::move(buffer), nullptr, descriptor};
}

} // namespace

NativeFileStream::NativeFileStream()
    : std::iostream(nullptr)
{
    rdbuf(&m_closedBuffer);
}

NativeFileStream::NativeFileStream(NativeFileStream &&other) noexcept
    : std::iostream(std::move(other))
    , m_fileBuffer(std::move(other.m_fileBuffer))
    , m_nativeHandle(std::exchange(other.m_nativeHandle, nullptr))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_openMode(other.m_openMode)
{
    set_rdbuf(m_fileBuffer ? m_fileBuffer.get() : &m_closedBuffer);
    // A source without any buffer would crash on its next read; a closed one just fails.
    other.set_rdbuf(&other.m_closedBuffer);
}

NativeFileStream::~NativeFileStream() = default;

void NativeFileStream::open(const std::string &path, std::ios_base::openmode mode)
{
    if (!isSupportedMode(mode)) {
        throwOpenFailure(EINVAL);
    }
    std::error_code error;
    const int descriptor = Platform::openFile(path, platformFlags(mode), error);
    if (descriptor == -1) {
        throwOpenFailure(error);
    }
    install(wrapDescriptor(descriptor, mode, true), mode);
}

void NativeFileStream::open(int descriptor, std::ios_base::openmode mode)
{
    if (!isSupportedMode(mode)) {
        throwOpenFailure(EINVAL);
    }
    errno = 0;
    install(wrapDescriptor(descriptor, mode, false), mode);
}

void NativeFileStream::install(OpenedFile &&file, std::ios_base::openmode mode)
{
    auto previous = std::exchange(m_fileBuffer, std::move(file.buffer));
    rdbuf(m_fileBuffer.get());
    previous.reset();
    m_openMode = mode;
    m_nativeHandle = file.nativeHandle;
    m_descriptor = file.descriptor;
}

void NativeFileStream::close()
{
    const bool wasOpen = is_open();
    const bool closed = wasOpen && m_fileBuffer->close();
    m_nativeHandle = nullptr;
    m_descriptor = -1;
    if (wasOpen && !closed) {
        setstate(std::ios_base::failbit);
    }
}

bool NativeFileStream::is_open() const
{
    return m_fileBuffer && m_fileBuffer->is_open();
}

} // namespace Basalt
