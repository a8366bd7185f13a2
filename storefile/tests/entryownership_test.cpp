/*
 * Checks how entries of a tree change owner and how the tree is walked. A fixture builds one small
 * tree; the tests detach entries, adopt them elsewhere and compare labels, parents and indexes
 * afterwards. Ownership travels in a std::unique_ptr: detach gives one out, adopt takes one in,
 * and a refused adopt leaves it with the caller. The fixture's raw pointers stay usable as long as
 * the tree or a detached pointer keeps the entry alive.
 */
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/nodeentry.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// A const tree hands out only const entries.
static_assert(std::is_same_v<decltype(std::declval<const Io::NodeEntry &>().children()[0]), const Io::Entry *const &>);
static_assert(std::is_same_v<decltype(std::declval<const Io::Entry &>().parent()), const Io::NodeEntry *>);
// A field's back pointer must not be a way round the constness of the account it belongs to.
static_assert(std::is_same_v<decltype(std::declval<const Io::Field &>().tiedAccount()), const Io::AccountEntry *>);
static_assert(std::is_same_v<decltype(std::declval<Io::Entry &>().parent()), Io::NodeEntry *>);

std::vector<std::string> labelsOf(const Io::NodeEntry &node)
{
    std::vector<std::string> labels;
    for (const Io::Entry *child : node.children()) {
        labels.emplace_back(child->label());
    }
    return labels;
}

// root > [A > [A1, A2 (account)], B (account), C]
class OwnershipTest : public ::testing::Test
{
protected:
    OwnershipTest()
        : root("root")
        , a(new Io::NodeEntry("A", &root))
        , a1(new Io::NodeEntry("A1", a))
        , a2(new Io::AccountEntry("A2", a))
        , b(new Io::AccountEntry("B", &root))
        , c(new Io::NodeEntry("C", &root))
    {}

    // Members are initialised in declaration order, so root must stay ahead of the pointers, and a
    // ahead of a1 and a2, whose constructors take it as parent. The pointers own nothing.
    Io::NodeEntry root;
    Io::NodeEntry *a;
    Io::NodeEntry *a1;
    Io::AccountEntry *a2;
    Io::AccountEntry *b;
    Io::NodeEntry *c;
};

TEST_F(OwnershipTest, DetachHandsTheEntryToTheCaller)
{
    std::unique_ptr<Io::Entry> detached = a->detach();
    ASSERT_EQ(detached.get(), a);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(detached->index(), -1);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"B", "C"}));
    // The rows close up after a detach: B moves from 1 to 0.
    EXPECT_EQ(b->index(), 0);
    // The subtree goes along.
    EXPECT_EQ(a1->parent(), a);
}

TEST_F(OwnershipTest, DetachOfAnEntryWithoutParentGivesNull)
{
    EXPECT_EQ(root.detach(), nullptr);
    // The result is kept in a variable because the next line calls detach on the entry it owns.
    auto detached = b->detach();
    EXPECT_EQ(detached->detach(), nullptr);
}

struct AdoptCase
{
    const char *name;
    // Wanted index of the new entry. With three children, 2 puts N between B and C, while -1 and 9
    // both append it at index 3.
    int row;
    std::vector<std::string> labels;
};

class AdoptRowTest : public OwnershipTest, public ::testing::WithParamInterface<AdoptCase>
{};

TEST_P(AdoptRowTest, PutsTheEntryAtItsRow)
{
    auto *adopted = root.adopt(std::make_unique<Io::AccountEntry>("N"), GetParam().row);
    EXPECT_EQ(labelsOf(root), GetParam().labels);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->parent(), &root);
    // index() is signed because -1 stands for an entry without a parent, hence the cast.
    EXPECT_EQ(root.children()[static_cast<std::size_t>(adopted->index())], adopted);
}

INSTANTIATE_TEST_SUITE_P(Rows, AdoptRowTest,
                         ::testing::Values(AdoptCase{"First", 0, {"N", "A", "B", "C"}},
                                           AdoptCase{"Middle", 2, {"A", "B", "N", "C"}},
                                           AdoptCase{"NegativeAppends", -1, {"A", "B", "C", "N"}},
                                           AdoptCase{"PastTheEndAppends", 9, {"A", "B", "C", "N"}}),
                         Testing::caseName);

TEST_F(OwnershipTest, AdoptMakesTheLabelUnique)
{
    auto *adopted = root.adopt(std::make_unique<Io::NodeEntry>("B"));
    EXPECT_EQ(adopted->label(), "B 2");
}

TEST_F(OwnershipTest, DetachAndAdoptMoveAnEntry)
{
    // Detaching first means the entry is in one child list at a time. The object itself does not
    // change, so a and a2 can still be used below.
    c->adopt(a->detach(), 0);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(labelsOf(*c), (std::vector<std::string>{"A"}));
    EXPECT_EQ(a->parent(), c);
    EXPECT_TRUE(a2->isDescendantOf(c));
}

TEST_F(OwnershipTest, AdoptIntoItsOwnSubtreeChangesNothing)
{
    std::unique_ptr<Io::Entry> detached = a->detach();
    // a1 lies inside a, so accepting would make a the child of its own descendant. The refusal
    // must not move from the argument: a by-value parameter would destroy the whole subtree on
    // return.
    EXPECT_EQ(a1->adopt(std::move(detached)), nullptr);
    // The caller still owns the entry, and its subtree is untouched.
    ASSERT_EQ(detached.get(), a);
    EXPECT_EQ(detached->parent(), nullptr);
    EXPECT_EQ(labelsOf(*a), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(root.adopt(nullptr), nullptr);
}

TEST_F(OwnershipTest, AdoptGivesAnEntryOfAKnownKindBackAsThatKind)
{
    // The result has the type held by the unique_ptr, so no cast is needed.
    Io::AccountEntry *adopted = c->adopt(std::make_unique<Io::AccountEntry>("N"));
    EXPECT_EQ(adopted->parent(), c);
    auto category = std::make_unique<Io::NodeEntry>("D");
    auto *inner = new Io::NodeEntry("inner", category.get());
    // The same refusal through a pointer to the derived type: converting it for the call must not
    // empty category.
    EXPECT_EQ(inner->adopt(std::move(category)), nullptr);
    EXPECT_EQ(category.get(), inner->parent());
}

TEST_F(OwnershipTest, AsNodeAndAsAccountTellTheKinds)
{
    // The casts hide the static type, so the answer has to come from the object.
    EXPECT_EQ(Io::asNode(static_cast<Io::Entry *>(a)), a);
    EXPECT_EQ(Io::asNode(static_cast<Io::Entry *>(b)), nullptr);
    EXPECT_EQ(Io::asAccount(static_cast<Io::Entry *>(b)), b);
    EXPECT_EQ(Io::asAccount(static_cast<Io::Entry *>(a)), nullptr);
    EXPECT_EQ(Io::asNode(static_cast<const Io::Entry *>(nullptr)), nullptr);
    EXPECT_EQ(Io::asAccount(static_cast<const Io::Entry *>(nullptr)), nullptr);
}

using Visit = std::pair<std::string, std::size_t>;

TEST_F(OwnershipTest, PreOrderWalkGivesEachCategoryBeforeItsChildrenWithTheDepth)
{
    std::vector<Visit> visits;
    Io::walkPreOrder(std::as_const(root),
                     [&](const Io::Entry &entry, std::size_t depth) { visits.emplace_back(entry.label(), depth); });
    EXPECT_EQ(visits, (std::vector<Visit>{{"root", 0}, {"A", 1}, {"A1", 2}, {"A2", 2}, {"B", 1}, {"C", 1}}));
}

TEST_F(OwnershipTest, PreOrderWalkStaysInsideTheSubtree)
{
    std::vector<Visit> visits;
    // Depth counts from the starting entry, so A is 0 here but 1 under root. The walk must end at
    // A2 and not go on to A's sibling B.
    Io::walkPreOrder(*a, [&](Io::Entry &entry, std::size_t depth) { visits.emplace_back(entry.label(), depth); });
    EXPECT_EQ(visits, (std::vector<Visit>{{"A", 0}, {"A1", 1}, {"A2", 1}}));
    visits.clear();
    Io::walkPreOrder(*b, [&](Io::Entry &entry, std::size_t depth) { visits.emplace_back(entry.label(), depth); });
    EXPECT_EQ(visits, (std::vector<Visit>{{"B", 0}}));
}

TEST_F(OwnershipTest, BackwardWalkIsPreOrderReversed)
{
    std::vector<Visit> visits;
    // Children come last to first and ahead of their parent, with the depths of the forward walk.
    Io::walkPreOrderBackwards(root,
                              [&](Io::Entry &entry, std::size_t depth) { visits.emplace_back(entry.label(), depth); });
    EXPECT_EQ(visits, (std::vector<Visit>{{"C", 1}, {"B", 1}, {"A2", 2}, {"A1", 2}, {"A", 1}, {"root", 0}}));
}

} // namespace
