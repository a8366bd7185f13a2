#pragma once

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <QString>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace GuiTesting {

// root "accounts": category "Mail" (accounts "Provider" and "Work", category "Old" with account "x")
// and category "Bank" (account "Mailbox"). Provider has a name and a password field.
inline std::unique_ptr<Io::NodeEntry> sampleTree()
{
    // The smart pointer holds only the root. The other entries are made with new and tied to the
    // tree by the parent they are given, and nothing here deletes them.
    auto root = std::make_unique<Io::NodeEntry>("accounts");
    auto *const mail = new Io::NodeEntry("Mail", root.get());
    auto *const provider = new Io::AccountEntry("Provider", mail);
    provider->fields().emplace_back(provider, "user", "jo");
    provider->fields().emplace_back(provider, "password", "secret");
    // The back field is the one just appended, so only the password gets this type.
    provider->fields().back().setType(Io::FieldType::Password);
    new Io::AccountEntry("Work", mail);
    auto *const old = new Io::NodeEntry("Old", mail);
    new Io::AccountEntry("x", old);
    auto *const bank = new Io::NodeEntry("Bank", root.get());
    new Io::AccountEntry("Mailbox", bank);
    return root;
}

inline std::string serializedBytes(const Io::Entry &entry)
{
    std::ostringstream stream;
    entry.serialize(stream);
    return stream.str();
}

inline std::vector<std::string> childLabels(const Io::NodeEntry &node)
{
    std::vector<std::string> labels;
    // The labels keep the order of children() and stop at direct children.
    for (const auto *const child : node.children()) {
        labels.emplace_back(child->label());
    }
    return labels;
}

inline QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace GuiTesting
