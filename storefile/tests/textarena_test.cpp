#include "storefile/accountentry.h"
#include "storefile/memorystreams.h"
#include "storefile/nodeentry.h"
#include "storefile/textarena.h"
#include "storefile/treetext.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Texts of every length class: empty, short, a few beside a block's end, and larger than a block.
TEST(TextArena, KeptTextsKeepTheirBytesAcrossBlocks)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 3000; ++i) {
        texts.push_back(std::string(i % 7 == 0 ? 0 : (i * 37) % 300, static_cast<char>('a' + i % 26)));
    }
    texts.push_back(std::string(3u << 20, 'L'));
    texts.push_back("after the large one");

    std::optional<Io::TextArena::Share> share;
    std::vector<std::string_view> kept;
    {
        Io::TextArena arena(64);
        for (const auto &text : texts) {
            kept.push_back(arena.keep(text));
        }
        share.emplace(arena.share());
    }
    // The arena is gone; its share still holds the blocks.
    ASSERT_EQ(kept.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << "text " << i;
    }
}

TEST(TextArena, SharesCountTheirBlocks)
{
    Io::TextArena arena;
    const auto text = arena.keep("kept");
    std::vector<Io::TextArena::Share> shares;
    arena.handOut(3, [&shares](Io::TextArena::Share &&share) { shares.push_back(std::move(share)); });
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_TRUE(shares[0] == shares[2]);
    Io::TextArena::Share moved = std::move(shares[1]);
    EXPECT_FALSE(shares[1]);
    shares.clear();
    EXPECT_EQ(text, "kept");
}

// A plain copy or move of a text has bytes of its own, wherever it goes; a holder that takes the
// share along borrows.
TEST(TreeText, PlainCopiesOwnTheirBytesHoldersWithTheShareBorrow)
{
    std::optional<Io::TextArena> arena(std::in_place);
    Io::TreeText borrowed;
    borrowed.borrow(arena->keep("in the arena"));
    Io::TreeText alongWithShare;
    alongWithShare.copyWithShare(borrowed);
    EXPECT_EQ(alongWithShare.view().data(), borrowed.view().data());
    Io::TreeText taken;
    taken.takeWithShare(alongWithShare);
    EXPECT_EQ(taken.view().data(), borrowed.view().data());
    EXPECT_TRUE(alongWithShare.empty());
    Io::TreeText copied = borrowed;
    Io::TreeText moved = std::move(borrowed);
    arena.reset();
    EXPECT_EQ(copied.view(), "in the arena");
    EXPECT_EQ(moved.view(), "in the arena");

    const Io::TreeText owned(std::string_view("own bytes"));
    Io::TreeText ownedCopy = owned;
    EXPECT_EQ(ownedCopy.view(), "own bytes");
    EXPECT_NE(ownedCopy.view().data(), owned.view().data());

    // From its own bytes: copied before they go.
    ownedCopy = ownedCopy.view().substr(4);
    EXPECT_EQ(ownedCopy.view(), "bytes");
    Io::TreeText movedOwn = std::move(ownedCopy);
    EXPECT_EQ(movedOwn.view(), "bytes");
    EXPECT_TRUE(ownedCopy.empty());
    movedOwn = std::string_view();
    EXPECT_TRUE(movedOwn.empty());
}

// Texts read from a store lie in the reader's arena. Whatever is taken out of the tree (a copied or
// moved field, a whole vector of fields, a copy of a category) must keep its bytes when the tree is
// gone; under AddressSanitizer a dangling text fails here.
class ReadTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Io::NodeEntry root("root");
        auto *const category = new Io::NodeEntry("Mail", &root);
        for (int i = 0; i < 50; ++i) {
            auto *const account = new Io::AccountEntry("account " + std::to_string(i), category);
            account->fields().emplace_back(account, "user", "someone" + std::to_string(i) + "@example.org");
            account->fields().emplace_back(account, "password", std::string(40, static_cast<char>('A' + i % 26)));
            account->fields().back().setType(Io::FieldType::Password);
        }
        std::ostringstream out;
        root.serialize(out);
        m_records = out.str();
        Io::MemoryInputBuffer buffer(m_records.data(), m_records.size());
        std::istream stream(&buffer);
        stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        m_root = std::make_unique<Io::NodeEntry>(stream);
        // Nothing of the tree may point into the records.
        m_records.assign(m_records.size(), '\0');
    }

    Io::AccountEntry &account(std::size_t row)
    {
        return *Io::asAccount(Io::asNode(m_root->children()[0])->children()[row]);
    }

    std::string m_records;
    std::unique_ptr<Io::NodeEntry> m_root;
};

TEST_F(ReadTree, WhatIsTakenOutKeepsItsTextsWhenTheTreeIsGone)
{
    const Io::Field copied = account(3).fields()[1];
    Io::Field moved = std::move(account(4).fields()[0]);
    const std::vector<Io::Field> vector = std::move(account(5).fields());
    std::vector<Io::Field> swapped;
    swapped.swap(account(6).fields());
    const auto category = m_root->children()[0]->clone();
    m_root.reset();

    EXPECT_EQ(copied.value(), std::string(40, 'D'));
    EXPECT_EQ(moved.value(), "someone4@example.org");
    ASSERT_EQ(vector.size(), 2u);
    EXPECT_EQ(vector[0].name(), "user");
    EXPECT_EQ(vector[1].value(), std::string(40, 'F'));
    EXPECT_EQ(swapped[0].value(), "someone6@example.org");
    const auto *const copy = Io::asNode(category.get());
    ASSERT_EQ(copy->children().size(), 50u);
    EXPECT_EQ(copy->label(), "Mail");
    EXPECT_EQ(copy->children()[49]->label(), "account 49");
    EXPECT_EQ(Io::asAccount(copy->children()[49])->fields()[1].value(), std::string(40, 'X'));
}

TEST_F(ReadTree, ChangedTextsLeaveTheOthersAlone)
{
    auto &fields = account(7).fields();
    fields[0].setName(fields[1].value());
    fields[1].setValue("new secret");
    account(7).setLabel(account(8).label());
    EXPECT_EQ(fields[0].name(), std::string(40, 'H'));
    EXPECT_EQ(fields[1].value(), "new secret");
    EXPECT_EQ(account(7).label(), "account 8 2");
    EXPECT_EQ(account(8).fields()[1].value(), std::string(40, 'I'));
    fields.insert(fields.begin(), Io::Field(&account(7), "first", "inserted"));
    const auto kept = account(7).clone();
    m_root.reset();
    const auto &keptFields = Io::asAccount(kept.get())->fields();
    ASSERT_EQ(keptFields.size(), 3u);
    EXPECT_EQ(keptFields[0].value(), "inserted");
    EXPECT_EQ(keptFields[1].name(), std::string(40, 'H'));
    EXPECT_EQ(keptFields[2].type(), Io::FieldType::Password);
}

} // namespace
