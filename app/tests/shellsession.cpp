/*
 * Supplies the shell tests with stores to work on, runs the shell on them and turns the results
 * into text that can be compared. sampleSession joins the pieces: it saves the tree of
 * fillSampleTree, passes the script to runShell and cuts off the opening message. describeStore
 * reads a store within the test process, independently of what the shell prints.
 * fixedEncryptedStore bypasses the store classes and assembles its bytes with OpenSSL, so that
 * they stay the same in each run.
 */
#include "app/tests/shellsession.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace ShellTesting {

Testing::ProcessResult runShell(const std::string &directory, const std::vector<std::string> &words,
                                std::string_view input, bool escapeCodes)
{
    std::vector<std::string> args{"interactive-cli"};
    args.insert(args.end(), words.begin(), words.end());
    // The optional is spelled out because nullopt and a string have no common type for the
    // conditional.
    const Testing::EnvironmentChange escapeSetting{"ENABLE_ESCAPE_CODES",
                                                   escapeCodes ? std::nullopt : std::optional<std::string>("0")};
    auto result = Testing::runCasketKeeper(args, input, {escapeSetting}, directory);
    // The shell reports everything on standard output; anything else (a sanitizer's report, a crash)
    // fails the test that ran it.
    if (!result.err.empty() || result.exitCode != 0) {
        // A non-fatal failure: the caller still gets the result and can compare the output. ASSERT
        // macros would not compile in a function that returns a value.
        ADD_FAILURE() << "the shell ended with " << result.exitCode << " and wrote to standard error:\n" << result.err;
    }
    return result;
}

std::string describeStore(const std::string &path, const std::string &password)
{
    Io::Vellum store(path, password);
    store.load();
    std::string text;
    // Parents come before their children and the root has depth 0. Provider in the sample tree has
    // depth 2, so its label gets four blanks and its fields six.
    Io::walkPreOrder(std::as_const(*store.rootEntry()), [&text](const Io::Entry &entry, std::size_t depth) {
        const std::string indentation(depth * 2, ' ');
        if (Io::asNode(&entry)) {
            text += indentation + std::string(entry.label()) + "/\n";
            return;
        }
        text += indentation + std::string(entry.label()) + "\n";
        // Whatever is not a node is taken for an account without a further check, so a third kind
        // of entry would need its own branch above.
        for (const auto &field : Io::asAccount(&entry)->fields()) {
            text += indentation + "  " + std::string(field.name()) + " = " + std::string(field.value()) +
                    (field.type() == Io::FieldType::Password ? " (password)\n" : "\n");
        }
    });
    return text;
}

void fillSampleTree(Io::NodeEntry &root)
{
    // The type is set through back() directly after appending, while the new field is still the
    // last one.
    const auto addField = [](Io::AccountEntry &account, const char *name, const char *value, Io::FieldType type) {
        account.fields().emplace_back(&account, name, value);
        account.fields().back().setType(type);
    };
    // The constructor hangs each entry below the parent it is given; nothing here deletes the
    // entries.
    auto *mail = new Io::NodeEntry("Mail", &root);
    auto *provider = new Io::AccountEntry("Provider", mail);
    addField(*provider, "user", "bob", Io::FieldType::Normal);
    addField(*provider, "password", "hunter2", Io::FieldType::Password);
    // The inner entry is built first and becomes the parent of "c".
    new Io::NodeEntry("c", new Io::NodeEntry("a/b", &root));
    auto *bank = new Io::AccountEntry("Bank", &root);
    // The repeated names "pin" and "tag" are intended, so that tests can deal with fields a name
    // alone does not tell apart.
    addField(*bank, "pin", "1", Io::FieldType::Password);
    addField(*bank, "pin", "2", Io::FieldType::Password);
    addField(*bank, "tag", "x", Io::FieldType::Normal);
    addField(*bank, "tag", "y", Io::FieldType::Normal);
    addField(*bank, "tag", "z", Io::FieldType::Normal);
    addField(*bank, "note", "n", Io::FieldType::Normal);
    new Io::NodeEntry("Empty", &root);
}

std::string sampleSession(std::string_view input)
{
    const Testing::TemporaryDirectory directory;
    writeStore(directory.file("store.cskpr"), "", fillSampleTree);
    // An unchanged session ends at "q". A changed one refuses it, so the result then closes with
    // the "file modified" line before "q!" ends it. Input must end with a line break, or "pwd"
    // would become "pwdq".
    const auto result = runShell(directory.path().string(), {"store.cskpr"}, std::string(input) + "q\nq!\n");
    const std::string opened = "file \"store.cskpr\" opened\n";
    if (!result.out.starts_with(opened)) {
        // Returned as text, so the caller's comparison fails and shows what the shell printed
        // instead.
        return "not opened: " + result.out;
    }
    return result.out.substr(opened.size());
}

std::string fixedEncryptedStore(const std::string &password)
{
    // The root "accounts", expanded by default, without children.
    static constexpr unsigned char plain[] = {0x00, 0x88, 'a', 'c', 'c', 'o', 'u', 'n', 't', 's', 0, 0, 0, 0};
    static constexpr std::array<unsigned char, 16> vector = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::array<unsigned char, 32> key{};
    // Bytes beyond the password stay zero and those past 32 are dropped: "secret" sets 6 and
    // leaves 26 zero.
    for (std::size_t i = 0; i < key.size() && i < password.size(); ++i) {
        key[i] = static_cast<unsigned char>(password[i]);
    }
    // Room for padding: the 14 plain bytes grow to one block of 16.
    std::array<unsigned char, sizeof(plain) + 32> cipher{};
    int written = 0;
    int finalWritten = 0;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // The calls must run in this order, and the first failure skips the rest. The final call
    // writes behind what the update produced, here 0 bytes, and adds the padded block of 16.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher.data(), &written, plain, sizeof(plain)) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher.data() + written, &finalWritten) != 1) {
        throw std::runtime_error("encrypting the fixture failed");
    }
    // Signature, version 3, flags: encrypted with a stored initialisation vector.
    std::string bytes("qorv\x03\x00\x00\x00\xC0", 9);
    // The vector goes between header and ciphertext, which gives 9 + 16 + 16 = 41 bytes.
    bytes.append(reinterpret_cast<const char *>(vector.data()), vector.size());
    bytes.append(reinterpret_cast<const char *>(cipher.data()), static_cast<std::size_t>(written + finalWritten));
    return bytes;
}

} // namespace ShellTesting
