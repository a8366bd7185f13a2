#include "storefile/vellum.h"

#include "storefile/format/fileformat.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <ios>
#include <ostream>
#include <stdexcept>

namespace Io {

namespace {

constexpr std::size_t blanksPerLevel = 4;
constexpr std::size_t fieldNameWidth = 15;

void writeFields(std::ostream &out, const AccountEntry &account, std::size_t level)
{
    const std::string indentation((level + 1) * blanksPerLevel, ' ');
    for (const auto &field : account.fields()) {
        out << indentation << field.name();
        if (field.name().size() < fieldNameWidth) {
            out << std::string(fieldNameWidth - field.name().size(), ' ');
        }
        out << field.value() << '\n';
    }
}

void writeTree(std::ostream &out, const NodeEntry &root)
{
    walkPreOrder(root, [&out](const Entry &entry, std::size_t level) {
        out << std::string(level * blanksPerLevel, ' ') << " - " << entry.label() << '\n';
        if (const auto *account = asAccount(&entry)) {
            writeFields(out, *account, level);
        }
    });
}

} // namespace

void Vellum::exportToTextfile(const std::string &path) const
{
    if (!m_root) {
        throw std::runtime_error(FileFormat::missingRootMessage);
    }
    Basalt::NativeFileStream out;
    out.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    // Emptied first: a shorter export must not leave the tail of an older one behind.
    out.open(path, std::ios_base::out | std::ios_base::trunc);
    writeTree(out, *m_root);
    // A failing flush or close sets failbit and so throws: a full disk is reported, not hidden.
    out.close();
}

} // namespace Io
