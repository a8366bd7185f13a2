/*
 * Writes a small fixed store for tests to open, and a variant that repeats the writing until a
 * given list of wrong passwords is rejected in the expected way.
 */
#include "gui/tests/samplestore.h"

#include "storefile/cryptoexception.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "testing/writestore.h"

#include <exception>

namespace Testing {

void writeSampleStore(const std::string &path, const std::string &password)
{
    writeStore(path, password, [](Io::NodeEntry &root) {
        auto *const banking = new Io::NodeEntry("Banking", &root);
        banking->setExpandedByDefault(true);
        auto *const bank = new Io::AccountEntry("Online banking", banking);
        bank->fields().emplace_back(bank, "user", "jane.doe");
        bank->fields().emplace_back(bank, "password", "s3cret!");
        // back() is the password field added just before, so this line must directly follow it.
        bank->fields().back().setType(Io::FieldType::Password);
        auto *const mail = new Io::AccountEntry("Mail", &root);
        mail->fields().emplace_back(mail, "address", "jane@example.org");
    });
}

void writeSampleStoreRejecting(const std::string &path, const std::string &password,
                               std::initializer_list<std::string> wrongPasswords)
{
    // True only if each wrong password ends in a CryptoException. A load that succeeds or fails
    // with another exception asks for a new file.
    const auto rejectsAll = [&] {
        for (const auto &wrong : wrongPasswords) {
            try {
                Io::Vellum(path, wrong).load();
                return false;
            } catch (const Io::CryptoException &) {
            } catch (const std::exception &) {
                return false;
            }
        }
        return true;
    };
    // There is no limit on the attempts, so wrongPasswords must not contain the real password: it
    // would load each time and the loop would never end.
    do {
        writeSampleStore(path, password);
    } while (!rejectsAll());
}

} // namespace Testing
