#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace Testing {

// Collects what the code under test writes to a C++ stream (std::cerr by default) while it lives.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream &stream = std::cerr)
        : m_stream(stream)
        , m_saved(stream.rdbuf(m_buffer.rdbuf()))
    {}
    ~StreamCapture() { m_stream.rdbuf(m_saved); }
    StreamCapture(const StreamCapture &) = delete;
    StreamCapture &operator=(const StreamCapture &) = delete;

    std::string text() const { return m_buffer.str(); }

private:
    std::ostream &m_stream;
    std::ostringstream m_buffer;
    std::streambuf *m_saved;
};

} // namespace Testing
