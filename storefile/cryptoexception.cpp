#include "storefile/cryptoexception.h"

namespace Io {

CryptoException::CryptoException(const char *message)
    : std::runtime_error(message)
{}

CryptoException::CryptoException(const std::string &message)
    : std::runtime_error(message)
{}

// Out of line so that the vtable has one home.
CryptoException::~CryptoException() = default;

} // namespace Io
