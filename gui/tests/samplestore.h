#pragma once

#include <initializer_list>
#include <string>

namespace Testing {

// Writes a small store to path: root "accounts" with the category "Banking" (expanded by default)
// holding the account "Online banking" (user name and a password field) and the account "Mail"
// beside it. Encrypted when password is not empty.
void writeSampleStore(const std::string &path, const std::string &password);
// The same, written again (with a fresh vector) until every one of `wrongPasswords` fails to decrypt
// it: the file has no authentication code, so about one wrong key in 256 decrypts to valid padding,
// and the load then fails later, on the garbage, with another message.
void writeSampleStoreRejecting(const std::string &path, const std::string &password,
                               std::initializer_list<std::string> wrongPasswords);

} // namespace Testing
