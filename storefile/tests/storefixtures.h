#pragma once

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace StoreFixtures {

// Bytes from pairs of hex digits; blanks and '|' (field separators for the reader) are skipped.
inline std::string hexBytes(std::string_view hex)
{
    std::string bytes;
    int high = -1;
    for (const char character : hex) {
        if (character == ' ' || character == '|') {
            continue;
        }
        const auto digit = std::string("0123456789abcdef").find(static_cast<char>(character | 0x20));
        if (digit == std::string::npos) {
            throw std::invalid_argument("not a hex digit");
        }
        if (high < 0) {
            high = static_cast<int>(digit);
        } else {
            bytes += static_cast<char>(high * 16 + static_cast<int>(digit));
            high = -1;
        }
    }
    return bytes;
}

inline std::string toHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char byte : bytes) {
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 0x0F];
    }
    return hex;
}

inline constexpr std::string_view header = "71 6F 72 76";
// The empty root "accounts", expanded by default: version 0, label length 8, the label, no children.
inline constexpr std::string_view emptyRootRecord = "00 88 61 63 63 6F 75 6E 74 73 00 00 00 00";
// The root "accounts" holding the account "Mail" with the normal field user = bob.
inline constexpr std::string_view mailRootRecord = "00 88 61 63 63 6F 75 6E 74 73 00 00 00 01 | "
                                                   "80 84 4D 61 69 6C 00 00 00 01 | 00 84 75 73 65 72 83 62 6F 62 00";

// A tree with every record form: nested and collapsed categories, extended data on each kind, a
// password field.
inline void fillSampleTree(Io::NodeEntry &root)
{
    auto *mail = new Io::AccountEntry("Mail", &root);
    mail->fields().emplace_back(mail, "user", "bob");
    mail->fields().emplace_back(mail, "password", "hunter2");
    mail->fields().back().setType(Io::FieldType::Password);
    auto *work = new Io::NodeEntry("Work", &root);
    work->setExpandedByDefault(false);
    work->setExtendedData(std::string("\x01\x02", 2));
    auto *vpn = new Io::AccountEntry("VPN", work);
    vpn->setExtendedData("account data");
    vpn->fields().emplace_back(vpn, "pin", "1234");
    vpn->fields().back().setExtendedData("field data");
    new Io::NodeEntry("Empty", work);
}

// The records of a tree, to compare trees byte for byte.
inline std::string serialized(const Io::NodeEntry &root)
{
    std::ostringstream out;
    root.serialize(out);
    return out.str();
}

} // namespace StoreFixtures
