#pragma once

#include <ext/stdio_filebuf.h>

#include <ios>
#include <iostream>
#include <memory>
#include <string>

namespace Basalt {

using NativeFileBuffer = __gnu_cxx::stdio_filebuf<char>;

// What opening a file gives: the buffer that owns the descriptor, and the descriptor.
struct OpenedFile
{
    std::unique_ptr<NativeFileBuffer> buffer;
    void *nativeHandle = nullptr; // kept for ports that have one; always null here
    int descriptor = -1;
};

// A standard input/output stream on a file named by a UTF-8 path. Each open-mode flag maps on its own:
// out without in creates the file (mode 0600), out alone keeps the existing bytes (only trunc empties),
// and in with out never creates. Open failures throw std::ios_base::failure "_wopen failed" with errno.
class NativeFileStream : public std::iostream
{
public:
    NativeFileStream();
    // The source is left closed, as if default-made. Allocates nothing, so it cannot fail.
    NativeFileStream(NativeFileStream &&other) noexcept;
    ~NativeFileStream() override;
    NativeFileStream(const NativeFileStream &) = delete;
    NativeFileStream &operator=(const NativeFileStream &) = delete;
    NativeFileStream &operator=(NativeFileStream &&) = delete;

    void open(const std::string &path, std::ios_base::openmode mode);
    // Takes over an open descriptor; on failure the descriptor stays the caller's.
    void open(int descriptor, std::ios_base::openmode mode);
    // Flushes and closes; a failing flush or close sets failbit, so a full disk is not hidden.
    void close();
    bool is_open() const;

    int descriptor() const { return m_descriptor; }
    void *nativeHandle() const { return m_nativeHandle; }
    std::ios_base::openmode openMode() const { return m_openMode; }

private:
    void install(OpenedFile &&file, std::ios_base::openmode mode);

    // The buffer of the file last opened; null until a file is opened or after the stream was moved
    // from. Without one the stream reads and writes through m_closedBuffer, which never opens: every
    // operation fails the way a closed file does.
    std::unique_ptr<NativeFileBuffer> m_fileBuffer;
    NativeFileBuffer m_closedBuffer;
    void *m_nativeHandle = nullptr;
    int m_descriptor = -1;
    std::ios_base::openmode m_openMode = {};
};

} // namespace Basalt
