#include "storefile/format/recordreader.h"
#include "storefile/texts/heldtexts.h"
#include "storefile/texts/textarena.h"
#include "storefile/texts/treetext.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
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
    std::optional<Io::TextArena> arena(std::in_place);
    const auto text = arena->keep("kept");
    std::vector<Io::TextArena::Share> shares;
    // As many as the entries and fields of a small store take.
    for (int i = 0; i != 3000; ++i) {
        shares.push_back(arena->share());
    }
    EXPECT_TRUE(shares[0] == shares[2999]);
    EXPECT_TRUE(arena->isSharedBy(shares[1]));
    Io::TextArena::Share moved = std::move(shares[1]);
    EXPECT_FALSE(shares[1]);
    EXPECT_FALSE(arena->isSharedBy(shares[1]));
    arena.reset();
    shares.clear();
    // The last share holds the blocks.
    EXPECT_EQ(text, "kept");
}

// A text of its own is copied and moved with its bytes; moving it never copies.
TEST(TreeText, OwnBytesCopyAndMove)
{
    static_assert(std::is_nothrow_move_constructible_v<Io::TreeText>);
    static_assert(std::is_nothrow_move_assignable_v<Io::TreeText>);
    const Io::TreeText owned(std::string_view("own bytes"));
    Io::TreeText ownedCopy = owned;
    EXPECT_EQ(ownedCopy.view(), "own bytes");
    EXPECT_NE(ownedCopy.view().data(), owned.view().data());

    // From its own bytes: copied before they go.
    ownedCopy = ownedCopy.view().substr(4);
    EXPECT_EQ(ownedCopy.view(), "bytes");
    const char *const bytes = ownedCopy.view().data();
    Io::TreeText movedOwn = std::move(ownedCopy);
    EXPECT_EQ(movedOwn.view(), "bytes");
    EXPECT_EQ(movedOwn.view().data(), bytes);
    EXPECT_TRUE(ownedCopy.empty());
    movedOwn = std::string_view();
    EXPECT_TRUE(movedOwn.empty());
}

// Borrowed texts go wherever their holder goes, with the share that keeps their bytes.
TEST(HeldTexts, CopiesAndMovesBorrowAlongWithTheShare)
{
    static_assert(std::is_nothrow_move_constructible_v<Io::HeldTexts<2>>);
    static_assert(std::is_nothrow_move_assignable_v<Io::HeldTexts<2>>);
    std::optional<Io::TextArena> arena(std::in_place);
    Io::HeldTexts<2> borrowed;
    borrowed.keep(0, *arena, "in the arena");
    borrowed.assign(1, "own");
    const char *const kept = borrowed[0].data();
    Io::HeldTexts<2> copied = borrowed;
    EXPECT_EQ(copied[0].data(), kept);
    EXPECT_NE(copied[1].data(), borrowed[1].data());
    Io::HeldTexts<2> moved = std::move(borrowed);
    EXPECT_EQ(moved[0].data(), kept);
    Io::HeldTexts<2> assigned;
    assigned = copied;
    Io::HeldTexts<2> moveAssigned;
    moveAssigned = std::move(copied);
    arena.reset();
    for (const auto *texts : {&moved, &assigned, &moveAssigned}) {
        EXPECT_EQ((*texts)[0], "in the arena");
        EXPECT_EQ((*texts)[1], "own");
    }
}

// Texts of one holder kept in a second arena: those of the first take bytes of their own, since
// the holder gives up its share of the first.
TEST(HeldTexts, ASecondArenaLeavesTheTextsOfTheFirstIntact)
{
    std::optional<Io::TextArena> first(std::in_place);
    Io::HeldTexts<2> texts;
    texts.keep(0, *first, "first");
    {
        Io::TextArena second;
        texts.keep(1, second, "second");
    }
    first.reset();
    EXPECT_EQ(texts[0], "first");
    EXPECT_EQ(texts[1], "second");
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
        Io::RecordReader reader(m_records);
        m_root = std::make_unique<Io::NodeEntry>(reader);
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
