#pragma once

#include "storefile/tree/nodeentry.h"
#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"
#include "testing/writestore.h"

#include <string>
#include <string_view>
#include <vector>

namespace ShellTesting {

// Runs "casketkeeper interactive-cli" with the further words, inside directory (so that the shell's
// messages name short relative paths), feeding input as standard input. Escape codes are off unless
// escapeCodes is set, in which case ENABLE_ESCAPE_CODES is removed from the environment. A shell that
// writes to standard error or ends with another exit code than 0 fails the running test.
Testing::ProcessResult runShell(const std::string &directory, const std::vector<std::string> &words,
                                std::string_view input, bool escapeCodes = false);

// Writes a store at path, saved as the shell saves (testing/writestore.h).
using Testing::writeStore;

// The tree of the store at path as text: one line per entry indented by two blanks per level, a
// category's label followed by "/", then per account field "name = value", with " (password)" for
// password fields.
std::string describeStore(const std::string &path, const std::string &password = {});

// The tree most navigation and editing tests walk:
//   accounts/
//     Mail/
//       Provider    user = bob, password = hunter2 (password)
//     a/b/          (one label holding a slash)
//       c/
//     Bank          pin = 1, pin = 2 (both password), tag = x, tag = y, tag = z, note = n
//     Empty/
void fillSampleTree(Io::NodeEntry &root);

// Opens a fresh store holding the sample tree, types input and then "q" and "q!", and gives what the
// shell printed between the line announcing the open file and the end.
std::string sampleSession(std::string_view input);

// A version-3 store encrypted with the zero-padded password and a fixed initialisation vector, holding
// the empty root "accounts". Unlike a saved store its bytes never change, so a wrong passphrase always
// fails the same way.
std::string fixedEncryptedStore(const std::string &password);

} // namespace ShellTesting
