#pragma once

// Trees of a given size, for tests at the limits of a store, in binaries that link the store-file
// library. Adding entries one at a time would check each label against all of its siblings: the
// accounts of one category are added once, and the other categories are copies of it.

#include "storefile/tree/accountentry.h"
#include "storefile/tree/entry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace Testing {

// Fills `root`, a category without children, so that the tree holds `entries` entries, the root
// included, and `fields` fields with empty names and values: categories "c0", "c1" ... of up to 1,000
// accounts "a0", "a1" ... each, the fields spread over the accounts as evenly as they go. The
// categories are collapsed by default, so that a window showing the tree expands none of them. Fields
// need at least one account, which a tree of three entries or more has.
inline void fillGeneratedTree(Io::NodeEntry &root, std::uint64_t entries, std::uint64_t fields = 0)
{
    constexpr std::uint64_t accountsPerCategory = 1000;
    if (entries < 2) {
        return;
    }
    const std::uint64_t below = entries - 1;
    const std::uint64_t categories = (below + accountsPerCategory) / (accountsPerCategory + 1);
    const std::uint64_t accounts = below - categories;
    const std::uint64_t fieldsPerAccount = accounts ? fields / accounts : 0;

    Io::NodeEntry full("c0");
    full.setExpandedByDefault(false);
    for (std::uint64_t i = 0; i != std::min(accounts, accountsPerCategory); ++i) {
        auto *account = new Io::AccountEntry("a" + std::to_string(i), &full);
        account->fields().reserve(fieldsPerAccount);
        for (std::uint64_t field = 0; field != fieldsPerAccount; ++field) {
            account->fields().emplace_back(account);
        }
    }
    for (std::uint64_t category = 0; category != categories; ++category) {
        auto copy = std::make_unique<Io::NodeEntry>(full);
        copy->setLabel("c" + std::to_string(category));
        const std::uint64_t left = accounts - category * accountsPerCategory;
        if (left < accountsPerCategory) {
            copy->deleteChildren(static_cast<int>(left), static_cast<int>(accountsPerCategory));
        }
        root.adopt(std::move(copy));
    }
    // The fields the even spread leaves over, one more for each of the first accounts.
    std::uint64_t extraFields = accounts ? fields % accounts : 0;
    for (Io::Entry *entry = &root; entry && extraFields; entry = Io::nextInPreOrder(entry, &root)) {
        if (auto *account = Io::asAccount(entry)) {
            account->fields().emplace_back(account);
            --extraFields;
        }
    }
}

} // namespace Testing
