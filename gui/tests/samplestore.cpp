#include "gui/tests/samplestore.h"

#include "storefile/accountentry.h"
#include "storefile/field.h"
#include "storefile/nodeentry.h"
#include "storefile/vellum.h"

namespace Testing {

void writeSampleStore(const std::string &path, const std::string &password)
{
    Io::Vellum store(path, password);
    store.createRootEntry();
    auto *const banking = new Io::NodeEntry("Banking", store.rootEntry());
    banking->setExpandedByDefault(true);
    auto *const bank = new Io::AccountEntry("Online banking", banking);
    bank->fields().emplace_back(bank, "user", "jane.doe");
    bank->fields().emplace_back(bank, "password", "s3cret!");
    bank->fields().back().setType(Io::FieldType::Password);
    auto *const mail = new Io::AccountEntry("Mail", store.rootEntry());
    mail->fields().emplace_back(mail, "address", "jane@example.org");
    Io::VellumSaveFlags flags =
        Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing | Io::VellumSaveFlags::CreateIfMissing;
    if (!password.empty()) {
        flags |= Io::VellumSaveFlags::Encryption;
    }
    store.save(flags);
}

} // namespace Testing
