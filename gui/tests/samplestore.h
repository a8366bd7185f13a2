#pragma once

#include <string>

namespace Testing {

// Writes a small store to path: root "accounts" with the category "Banking" (expanded by default)
// holding the account "Online banking" (user name and a password field) and the account "Mail"
// beside it. Encrypted when password is not empty.
void writeSampleStore(const std::string &path, const std::string &password);

} // namespace Testing
