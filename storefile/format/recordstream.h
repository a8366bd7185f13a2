#pragma once

#include <functional>
#include <iosfwd>

namespace Io {

class RecordReader;

// Reads a record from a stream for the constructors that take one: the rest of the stream is read
// into wiped memory and `read` reads the record there. Afterwards the stream stands right behind the
// record where it can seek (otherwise at its end). A record that ends early sets the stream's eofbit
// and failbit and throws std::ios_base::failure; the stream's exception mask is left as it is.
void readRecordFromStream(std::istream &stream, const std::function<void(RecordReader &)> &read);

} // namespace Io
