#include "storefile/vellum.h"

#include "storefile/accountentry.h"
#include "storefile/field.h"
#include "storefile/fileformat.h"
#include "storefile/nodeentry.h"

#include <ios>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Walks the tree with an explicit stack: a deeply nested store must not exhaust the call stack.
void writeTree(std::ostream &out, const NodeEntry &root)
{
    std::vector<std::pair<const Entry *, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [entry, level] = pending.back();
        pending.pop_back();
        out << std::string(level * blanksPerLevel, ' ') << " - " << entry->label() << '\n';
        if (entry->type() == EntryType::Account) {
            writeFields(out, static_cast<const AccountEntry &>(*entry), level);
            continue;
        }
        const auto &children = static_cast<const NodeEntry &>(*entry).children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            pending.emplace_back(*child, level + 1);
        }
    }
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
