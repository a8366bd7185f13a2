/*
 * Builds small trees of categories and accounts and checks what inserting, moving, renaming,
 * finding, cloning, replacing, deleting and serialising do to them. An entry constructed with a
 * parent is appended to that parent and owned by it, which is why many results of new are not
 * stored; an entry taken out of its tree needs another owner, here a unique_ptr. After structural
 * changes the tests typically compare the order of labels through labelsOf and the links back to
 * the parent through expectConsistent. Tables of cases drive the tests for moves, unique labels
 * and path lookup, and the last tests cover very deep trees.
 */
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lists the direct children in row order and does not descend, so one comparison checks both which
// children are there and their order.
std::vector<std::string> labelsOf(const Io::NodeEntry &node)
{
    std::vector<std::string> labels;
    for (const Io::Entry *child : node.children()) {
        labels.emplace_back(child->label());
    }
    return labels;
}

// Every child knows its parent and its row.
void expectConsistent(const Io::NodeEntry &node)
{
    for (std::size_t row = 0; row < node.children().size(); ++row) {
        EXPECT_EQ(node.children()[row]->parent(), &node) << "row " << row;
        // index() is signed because a detached entry reports -1, hence the cast of the row.
        EXPECT_EQ(node.children()[row]->index(), static_cast<int>(row)) << "row " << row;
    }
}

// Returns the first direct child with this label, or null if there is none; SetParentTest relies
// on the null to look in the other category instead.
Io::Entry *childLabelled(Io::NodeEntry &node, const std::string &label)
{
    for (Io::Entry *child : node.children()) {
        if (child->label() == label) {
            return child;
        }
    }
    return nullptr;
}

TEST(EntryTest, NewEntriesAreDetachedOrAppended)
{
    Io::NodeEntry root;
    EXPECT_EQ(root.label(), "");
    EXPECT_EQ(root.parent(), nullptr);
    // An entry without a parent has no row, which is reported as -1.
    EXPECT_EQ(root.index(), -1);
    EXPECT_TRUE(root.isExpandedByDefault());
    EXPECT_EQ(root.type(), Io::EntryType::Node);

    // Passing the parent to the constructor is enough to append the entry: Mail takes row 0 and
    // Bank row 1.
    auto *category = new Io::NodeEntry("Mail", &root);
    auto *account = new Io::AccountEntry("Bank", &root);
    EXPECT_EQ(category->parent(), &root);
    EXPECT_EQ(account->index(), 1);
    EXPECT_TRUE(category->isExpandedByDefault());
    EXPECT_TRUE(account->fields().empty());
    EXPECT_EQ(account->type(), Io::EntryType::Account);
    expectConsistent(root);
}

struct SetParentCase
{
    const char *name;
    // Looked up among root's children first; if it is not there, "X" selects the first child of
    // Other and any other text the second.
    const char *moved;
    bool intoRoot; // otherwise out of the tree (null parent)
    // The target row, counted after the entry has been taken out. A row past the end appends; a
    // negative row appends in a new parent but leaves the entry in place within its own.
    int row;
    std::vector<std::string> rootAfter;
    std::vector<std::string> otherAfter;
};

void PrintTo(const SetParentCase &test, std::ostream *out)
{
    *out << test.name;
}

class SetParentTest : public ::testing::TestWithParam<SetParentCase>
{};

// root holds A, B, C and the category Other, which holds X and a second A.
TEST_P(SetParentTest, MovesTheEntryAndKeepsEveryRowRight)
{
    const auto &test = GetParam();
    Io::NodeEntry root("root", nullptr);
    // The starting rows are A 0, B 1, C 2 and Other 3, which the rows in the cases refer to.
    new Io::AccountEntry("A", &root);
    new Io::AccountEntry("B", &root);
    new Io::AccountEntry("C", &root);
    auto *other = new Io::NodeEntry("Other", &root);
    new Io::AccountEntry("X", other);
    new Io::AccountEntry("A", other);

    // "X" and "A2" name the children of Other.
    Io::Entry *moved = childLabelled(root, test.moved);
    // The second child of Other is also labelled "A", so a search by its real label would find
    // root's own A; "A2" matches nothing in root and leads here.
    if (!moved) {
        moved = other->children()[std::string(test.moved) == "X" ? 0 : 1];
    }
    // A detached entry is no longer deleted along with root, so this pointer takes it over.
    std::unique_ptr<Io::Entry> detached;
    moved->setParent(test.intoRoot ? &root : nullptr, test.row);
    if (!test.intoRoot) {
        detached.reset(moved);
        EXPECT_EQ(moved->parent(), nullptr);
        EXPECT_EQ(moved->index(), -1);
    }

    EXPECT_EQ(labelsOf(root), test.rootAfter);
    EXPECT_EQ(labelsOf(*other), test.otherAfter);
    expectConsistent(root);
    expectConsistent(*other);
}

// To trace one move: taking A out of A, B, C, Other leaves B, C, Other, and row 2 then puts it
// before Other, giving B, C, A, Other. Counting the rows with A still in place would give B, A, C,
// Other instead. The lambda turns each case name into part of a test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetParentTest,
    ::testing::Values(
        SetParentCase{"SameRowChangesNothing", "B", true, 1, {"A", "B", "C", "Other"}, {"X", "A"}},
        SetParentCase{
            "NegativeRowWithinTheSameParentChangesNothing", "A", true, -1, {"A", "B", "C", "Other"}, {"X", "A"}},
        SetParentCase{"MovingDownCountsRowsWithoutTheEntry", "A", true, 2, {"B", "C", "A", "Other"}, {"X", "A"}},
        SetParentCase{"MovingUpToTheFront", "C", true, 0, {"C", "A", "B", "Other"}, {"X", "A"}},
        SetParentCase{"RowPastTheEndAppends", "A", true, 9, {"B", "C", "Other", "A"}, {"X", "A"}},
        SetParentCase{"IntoAnotherParentAtARow", "X", true, 1, {"A", "X", "B", "C", "Other"}, {"A"}},
        SetParentCase{"IntoAnotherParentAppended", "X", true, -1, {"A", "B", "C", "Other", "X"}, {"A"}},
        SetParentCase{"ClashingLabelMovedInIsMadeUnique", "A2", true, -1, {"A", "B", "C", "Other", "A 2"}, {"X"}},
        SetParentCase{"NullParentDetachesAndRenumbers", "B", false, -1, {"A", "C", "Other"}, {"X", "A"}}),
    [](const auto &info) { return info.param.name; });

TEST(EntryTest, OnlyChildMovedWithinItsCategoryStaysAtRowZero)
{
    // Taking the only child out leaves the category empty, so row 0 is also its end and row 5 has
    // to be brought back to 0.
    for (const int row : {0, 5}) {
        Io::NodeEntry root;
        auto *only = new Io::AccountEntry("only", &root);
        only->setParent(&root, row);
        ASSERT_EQ(root.children().size(), 1u);
        EXPECT_EQ(only->index(), 0);
        EXPECT_EQ(only->parent(), &root);
    }
}

TEST(EntryTest, MovingACategoryBelowItselfChangesNothing)
{
    Io::NodeEntry root("root");
    auto *upper = new Io::NodeEntry("upper", &root);
    auto *lower = new Io::NodeEntry("lower", upper);
    // Obeying this would make upper and lower each other's parent and cut both off from root, so
    // the call must leave the tree as it is. The next call is the shortest such loop, an entry as
    // its own parent.
    upper->setParent(lower);
    upper->setParent(upper);
    EXPECT_EQ(upper->parent(), &root);
    EXPECT_EQ(lower->parent(), upper);
    EXPECT_EQ(labelsOf(root), std::vector<std::string>{"upper"});
    EXPECT_EQ(labelsOf(*upper), std::vector<std::string>{"lower"});
}

struct UniqueLabelCase
{
    const char *name;
    std::vector<std::string> siblings;
    // Row of the sibling in the list above, counted from 0.
    std::optional<std::size_t> renamed; // a sibling renamed to the label; otherwise a new sibling
    // The label asked for; the entry may end up with a different one.
    std::string label;
    std::string expected;
};

void PrintTo(const UniqueLabelCase &test, std::ostream *out)
{
    *out << test.name;
}

class MakeLabelUniqueTest : public ::testing::TestWithParam<UniqueLabelCase>
{};

// Covers both ways to ask for a label: setLabel on an existing child and construction under a
// parent. The siblings go through the same check as they are added, so the labels in each list
// must already differ or the setup itself would change them.
TEST_P(MakeLabelUniqueTest, AppendsTheFirstFreeNumber)
{
    const auto &test = GetParam();
    Io::NodeEntry root;
    for (const auto &label : test.siblings) {
        new Io::AccountEntry(label, &root);
    }
    Io::Entry *entry = nullptr;
    if (test.renamed) {
        entry = root.children()[*test.renamed];
        // The entry must not count as its own sibling here, or setting its present label again
        // would add a number.
        entry->setLabel(test.label);
    } else {
        entry = new Io::NodeEntry(test.label, &root);
    }
    EXPECT_EQ(entry->label(), test.expected);
}

// Numbers start at 2 and the first free one wins: with "a", "a 2" and "a 4" taken, "a" becomes "a
// 3", and "a 3 2" does not stand in the way because its label is not exactly "a 3". A requested
// label is taken whole, so a second "Mail 2" becomes "Mail 2 2", not "Mail 3". With n siblings the
// number never needs to exceed n + 1: "a", "a 2", "a 3" and "a 4" lead to "a 5".
INSTANTIATE_TEST_SUITE_P(
    Labels, MakeLabelUniqueTest,
    ::testing::Values(
        UniqueLabelCase{"NoClashKeepsTheLabel", {"a", "b"}, std::nullopt, "c", "c"},
        UniqueLabelCase{"ClashGetsTwo", {"a"}, std::nullopt, "a", "a 2"},
        UniqueLabelCase{"TakenTwoGivesThree", {"a", "b", "a 2"}, std::nullopt, "a", "a 3"},
        UniqueLabelCase{"RenamingToATakenLabelGivesThree", {"a", "b", "a 2"}, 1, "a", "a 3"},
        UniqueLabelCase{"OwnLabelAgainIsNoClash", {"a", "b"}, 1, "b", "b"},
        UniqueLabelCase{"SuffixIsAppendedNotInterpreted", {"Mail", "Mail 2"}, std::nullopt, "Mail 2", "Mail 2 2"},
        UniqueLabelCase{"EmptyLabelClashesOnlyWithEmpty", {"", "x"}, std::nullopt, "", " 2"},
        UniqueLabelCase{"EmptyLabelBesideOthersStaysEmpty", {"x"}, std::nullopt, "", ""},
        UniqueLabelCase{"FirstGapIsTaken", {"a", "a 2", "a 4", "a 3 2"}, std::nullopt, "a", "a 3"},
        UniqueLabelCase{"NumbersAloneDoNotClash", {"a 2", "a 3"}, std::nullopt, "a", "a"},
        UniqueLabelCase{"OneIsNeverACandidate", {"a", "a 1"}, std::nullopt, "a", "a 2"},
        UniqueLabelCase{"OnlyTheWrittenFormOfANumberClashes",
                        {"a", "a 02", "a  2", "a +2", "a 2x", "a 2 "},
                        std::nullopt,
                        "a",
                        "a 2"},
        UniqueLabelCase{"HugeNumbersDoNotMatter",
                        {"a", "a 18446744073709551617", "a 99999999999999999999999"},
                        std::nullopt,
                        "a",
                        "a 2"},
        UniqueLabelCase{"EveryNumberUpToTheSiblingCountTaken", {"a", "a 2", "a 3", "a 4"}, std::nullopt, "a", "a 5"},
        UniqueLabelCase{"RenamedEntryDoesNotClashWithItsOldLabel", {"a", "a 2"}, 1, "a", "a 2"}),
    [](const auto &info) { return info.param.name; });

// A category of 160,000 children all read as "x" (x, x 2 ... x 160000): one insert, rename or move of
// another "x" looks at each sibling once instead of once per candidate number (which took a minute).
TEST(EntryTest, MakingALabelUniqueAmongManyEqualSiblingsLooksAtEachSiblingOnce)
{
    constexpr std::uint32_t count = 160000;
    std::ostringstream record;
    // Serialising an empty category yields a valid record whose child count can then be
    // overwritten, so the test need not know the rest of the layout.
    Io::NodeEntry("accounts").serialize(record);
    std::string bytes = std::move(record).str();
    // A category record ends with its big-endian child count; the children follow.
    for (int shift = 0; shift != 4; ++shift) {
        // Shift 0 writes the lowest byte to the last position. 160000 is 0x00027100, so the record
        // ends in 00 02 71 00.
        bytes[bytes.size() - 1 - static_cast<std::size_t>(shift)] = static_cast<char>((count >> (8 * shift)) & 0xFF);
    }
    std::ostringstream childRecord;
    Io::AccountEntry("x").serialize(childRecord);
    const auto child = std::move(childRecord).str();
    // The same bytes are appended for each child, so the stream holds 160,000 accounts that are
    // all labelled "x".
    for (std::uint32_t i = 0; i != count; ++i) {
        bytes += child;
    }
    std::istringstream in(bytes);
    // Reading makes the labels unique as well: the first child stays "x", the second becomes "x
    // 2", and the last gets the number equal to the child count.
    Io::NodeEntry root(in);
    ASSERT_EQ(root.children().size(), count);
    EXPECT_EQ(root.children().back()->label(), "x 160000");

    // "x" and the numbers 2 to 160000 are all taken, so the search has to run to the very end.
    EXPECT_EQ((new Io::NodeEntry("x", &root))->label(), "x 160001");
    // Row 4 already holds "x 5", so the result is "x 5 2". The rename also gives up the plain "x",
    // which the next move depends on.
    root.children()[0]->setLabel("x 5");
    EXPECT_EQ(root.children()[0]->label(), "x 5 2");
    Io::NodeEntry elsewhere;
    auto *moved = new Io::AccountEntry("x", &elsewhere);
    // The entry keeps "x" because row 0 has just given that label up.
    moved->setParent(&root, 7);
    EXPECT_EQ(moved->label(), "x");
    moved = new Io::AccountEntry("x 2", &elsewhere);
    // "x 2" is still held by the child read second, so the moved entry gets a further number.
    moved->setParent(&root);
    EXPECT_EQ(moved->label(), "x 2 2");
}

TEST(EntryTest, DetachedEntryKeepsAnyLabel)
{
    // Without a parent there are no siblings to clash with, so the label is taken as given.
    Io::AccountEntry account("a");
    account.setLabel("a");
    EXPECT_EQ(account.label(), "a");
}

// accounts > Mail > Provider (account), accounts > Bank (account)
class TreeTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, not of this list. root must
    // therefore stay declared before mail, and mail before provider, because each is passed to a
    // later constructor.
    TreeTest()
        : root("accounts")
        , mail(new Io::NodeEntry("Mail", &root))
        , provider(new Io::AccountEntry("Provider", mail))
        , bank(new Io::AccountEntry("Bank", &root))
    {}

    // Owns the whole tree and deletes it with the fixture; the pointers below merely refer into
    // it.
    Io::NodeEntry root;
    Io::NodeEntry *mail;
    Io::AccountEntry *provider;
    Io::AccountEntry *bank;
};

TEST_F(TreeTest, LabelPathRunsFromTheRootToTheEntry)
{
    EXPECT_EQ(provider->labelPath(), (std::list<std::string>{"accounts", "Mail", "Provider"}));
    EXPECT_EQ(root.labelPath(), std::list<std::string>{"accounts"});
    // This overload appends to the caller's list without clearing it, so "before" stays in front
    // of the path.
    std::list<std::string> path{"before"};
    mail->labelPath(path);
    EXPECT_EQ(path, (std::list<std::string>{"before", "accounts", "Mail"}));
}

// The entry itself does not count as its own descendant, and a null ancestor or a tree that does
// not contain the entry gives false.
TEST_F(TreeTest, IsDescendantOfWalksUpToTheRoot)
{
    EXPECT_TRUE(provider->isDescendantOf(mail));
    EXPECT_TRUE(provider->isDescendantOf(&root));
    EXPECT_FALSE(mail->isDescendantOf(mail));
    EXPECT_FALSE(root.isDescendantOf(&root));
    EXPECT_FALSE(bank->isDescendantOf(mail));
    EXPECT_FALSE(provider->isDescendantOf(nullptr));
    Io::AccountEntry detached("detached");
    EXPECT_FALSE(detached.isDescendantOf(&root));
}

struct PathCase
{
    const char *name;
    std::list<std::string> path;
    // If true, the first element has to match root's own label; if false, it is matched against
    // root's children.
    bool includeThis;
    // Kind of entry to create when just the last element is missing; without a value nothing is
    // created.
    std::optional<Io::EntryType> creationType;
    std::optional<std::list<std::string>> foundPath; // label path of the result; none for null
    // What remains in the caller's list: elements that matched are removed, while the label of a
    // newly created entry stays.
    std::list<std::string> pathLeft;
    // Shows whether an entry was created: Mail starts with one child.
    std::size_t mailChildrenAfter;
};

void PrintTo(const PathCase &test, std::ostream *out)
{
    *out << test.name;
}

class EntryByPathTest : public TreeTest, public ::testing::WithParamInterface<PathCase>
{};

TEST_P(EntryByPathTest, ResolvesConsumingThePath)
{
    const auto &test = GetParam();
    // The lookup removes elements from the list it is given, so it works on a copy of the constant
    // test data.
    auto path = test.path;
    const Io::Entry *found = root.entryByPath(path, test.includeThis, test.creationType);
    if (test.foundPath) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->labelPath(), *test.foundPath);
        if (test.creationType && found->parent()) {
            EXPECT_EQ(found->type(), *test.creationType);
        }
    } else {
        EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(path, test.pathLeft);
    EXPECT_EQ(mail->children().size(), test.mailChildrenAfter);
    // A created child must have the right parent and row as well.
    expectConsistent(*mail);
}

using Labels = std::list<std::string>;
constexpr auto node = Io::EntryType::Node;
constexpr auto account = Io::EntryType::Account;

// In the case with an account in the middle, "accounts", "Mail" and "Provider" match and are
// removed, but an account has no children, so "x" remains and the result is null even though
// creation is allowed. With "New" and "Deeper" both missing, nothing is created, so a failed
// lookup leaves no half-built path behind. A wrong root label removes nothing from the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, EntryByPathTest,
    ::testing::Values(
        PathCase{"EmptyPathGivesNull", {}, true, node, std::nullopt, {}, 1},
        PathCase{"RootLabelFirstFindsTheAccount",
                 {"accounts", "Mail", "Provider"},
                 true,
                 std::nullopt,
                 Labels{"accounts", "Mail", "Provider"},
                 {},
                 1},
        PathCase{"RootLabelAloneGivesTheRoot", {"accounts"}, true, std::nullopt, Labels{"accounts"}, {}, 1},
        PathCase{"WrongRootLabelGivesNull", {"other", "Mail"}, true, std::nullopt, std::nullopt, {"other", "Mail"}, 1},
        PathCase{"WithoutIncludeThisStartsAtTheChildren",
                 {"Mail", "Provider"},
                 false,
                 std::nullopt,
                 Labels{"accounts", "Mail", "Provider"},
                 {},
                 1},
        PathCase{
            "AnAccountInTheMiddleGivesNull", {"accounts", "Mail", "Provider", "x"}, true, node, std::nullopt, {"x"}, 1},
        PathCase{
            "MissingElementWithoutCreationGivesNull", {"Mail", "New"}, false, std::nullopt, std::nullopt, {"New"}, 1},
        PathCase{"MissingLastElementIsCreatedAsCategory",
                 {"Mail", "New"},
                 false,
                 node,
                 Labels{"accounts", "Mail", "New"},
                 {"New"},
                 2},
        PathCase{"MissingLastElementIsCreatedAsAccount",
                 {"accounts", "Mail", "New"},
                 true,
                 account,
                 Labels{"accounts", "Mail", "New"},
                 {"New"},
                 2},
        PathCase{"TwoMissingElementsCreateNothing",
                 {"Mail", "New", "Deeper"},
                 false,
                 node,
                 std::nullopt,
                 {"New", "Deeper"},
                 1},
        PathCase{"EmptyLabelMatchesOnlyAnEmptyLabel", {"Mail", ""}, false, std::nullopt, std::nullopt, {""}, 1}),
    [](const auto &info) { return info.param.name; });

TEST_F(TreeTest, CreatedCategoryIsExpandedByDefault)
{
    std::list<std::string> path{"Mail", "New"};
    auto *created = root.entryByPath(path, false, Io::EntryType::Node);
    ASSERT_NE(created, nullptr);
    // Both pointers are asserted first because the next line dereferences the result.
    ASSERT_NE(Io::asNode(created), nullptr);
    EXPECT_TRUE(Io::asNode(created)->isExpandedByDefault());
}

TEST_F(TreeTest, StatisticsCountEveryCategoryAccountAndField)
{
    // A tree separate from the fixture's, so the totals depend on nothing but the entries added
    // here.
    Io::NodeEntry store("store");
    auto *category = new Io::NodeEntry("category", &store);
    for (const char *label : {"one", "two"}) {
        auto *entry = new Io::AccountEntry(label, category);
        for (int field = 0; field < 3; ++field) {
            // The first argument ties the field to its account, the link that tiedAccount()
            // returns.
            entry->fields().emplace_back(entry, "name", "value");
        }
    }
    Io::EntryStatistics statistics;
    store.collectStatistics(statistics);
    // The starting category counts too: store and category make 2, and two accounts with three
    // fields each make 6.
    EXPECT_EQ(statistics.nodeCount, 2u);
    EXPECT_EQ(statistics.accountCount, 2u);
    EXPECT_EQ(statistics.fieldCount, 6u);

    // The counts add up.
    category->children()[0]->collectStatistics(statistics);
    // Collecting adds to the totals already there: one account more gives 2 + 1 = 3, and its
    // fields 6 + 3 = 9.
    EXPECT_EQ(statistics.accountCount, 3u);
    EXPECT_EQ(statistics.fieldCount, 9u);
}

// Extended data is treated in two ways: the copy drops that of categories and accounts but keeps
// that of fields. Labels, the expanded flag and field values are carried over.
TEST_F(TreeTest, CloneIsADetachedDeepCopyWithoutExtendedData)
{
    mail->setExtendedData("node bytes");
    mail->setExpandedByDefault(false);
    provider->setExtendedData("account bytes");
    provider->fields().emplace_back(provider, "user", "bob");
    provider->fields().back().setExtendedData("field bytes");

    // The copy has no parent to delete it, so the returned pointer owns it together with
    // everything below it.
    const auto copy = mail->clone();
    ASSERT_NE(Io::asNode(copy.get()), nullptr);
    const auto &copiedMail = *Io::asNode(copy.get());
    EXPECT_EQ(copiedMail.label(), "Mail");
    EXPECT_EQ(copiedMail.parent(), nullptr);
    EXPECT_EQ(copiedMail.index(), -1);
    EXPECT_EQ(copiedMail.extendedData(), "");
    EXPECT_FALSE(copiedMail.isExpandedByDefault());
    ASSERT_EQ(copiedMail.children().size(), 1u);
    expectConsistent(copiedMail);

    const auto *copiedProvider = Io::asAccount(copiedMail.children()[0]);
    ASSERT_NE(copiedProvider, nullptr);
    EXPECT_NE(copiedProvider, provider);
    EXPECT_EQ(copiedProvider->label(), "Provider");
    EXPECT_EQ(copiedProvider->extendedData(), "");
    ASSERT_EQ(copiedProvider->fields().size(), 1u);
    EXPECT_EQ(copiedProvider->fields()[0].value(), "bob");
    EXPECT_EQ(copiedProvider->fields()[0].extendedData(), "field bytes");
    // A copied field must be tied to the copied account; a link to the source account would dangle
    // once the source was deleted.
    EXPECT_EQ(copiedProvider->fields()[0].tiedAccount(), copiedProvider);

    // The source is untouched.
    EXPECT_EQ(mail->children().size(), 1u);
    EXPECT_EQ(mail->parent(), &root);
}

TEST(EntryTest, DeleteChildrenRenumbersTheRest)
{
    Io::NodeEntry root;
    for (const char *label : {"0", "1", "2", "3", "4"}) {
        new Io::NodeEntry(label, &root);
    }
    // Gives one of the deleted categories a child of its own, so the deletion has to take a
    // subtree along.
    new Io::AccountEntry("below", Io::asNode(root.children()[1]));
    // The range is half open: rows 1 and 2 go, and row 3 moves up to row 1.
    root.deleteChildren(1, 3);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"0", "3", "4"}));
    expectConsistent(root);

    // Equal bounds form an empty range, which deletes nothing.
    root.deleteChildren(2, 2);
    EXPECT_EQ(root.children().size(), 3u);
}

TEST(EntryTest, DeletedEntryLeavesItsParent)
{
    Io::NodeEntry root;
    new Io::AccountEntry("a", &root);
    auto *middle = new Io::NodeEntry("b", &root);
    new Io::AccountEntry("inside", middle);
    new Io::AccountEntry("c", &root);
    // Destroying an entry has to remove it from its parent's list as well; otherwise root would
    // delete it a second time at the end of the test.
    delete middle;
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"a", "c"}));
    expectConsistent(root);
}

TEST(EntryTest, ReplaceChildHandsTheOldChildToTheCaller)
{
    Io::NodeEntry root;
    new Io::AccountEntry("a", &root);
    new Io::AccountEntry("b", &root);
    Io::NodeEntry other;
    auto *incoming = new Io::AccountEntry("a", &other);
    new Io::AccountEntry("after", &other);

    // Takes ownership of the child before it is replaced. replaceChild detaches the old child
    // without deleting it, so without this pointer it would leak.
    std::unique_ptr<Io::Entry> replaced(root.children()[1]);
    // The incoming entry leaves its old parent in the same step, so "after" moves up to row 0
    // there.
    root.replaceChild(1, incoming);
    EXPECT_EQ(replaced->parent(), nullptr);
    EXPECT_EQ(replaced->index(), -1);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"a", "a"})); // not made unique
    EXPECT_EQ(labelsOf(other), std::vector<std::string>{"after"});
    expectConsistent(root);
    expectConsistent(other);

    // root has two children, so row 7 does not exist: nothing is replaced, and the entry stays
    // detached and owned by the pointer above.
    root.replaceChild(7, replaced.get());
    EXPECT_EQ(replaced->parent(), nullptr);
}

TEST(EntryTest, ReplaceChildWithASiblingMovesIt)
{
    Io::NodeEntry root;
    for (const char *label : {"a", "b", "c"}) {
        new Io::AccountEntry(label, &root);
    }
    std::unique_ptr<Io::Entry> replaced(root.children()[2]);
    // "a" leaves row 0 and takes the place of "c" at row 2; the gap then closes, so "b" is at row
    // 0 and "a" at row 1.
    root.replaceChild(2, root.children()[0]);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"b", "a"}));
    expectConsistent(root);

    // Replacing a child with itself must not detach it, because nobody holds it here to delete it
    // afterwards.
    root.replaceChild(1, root.children()[1]);
    EXPECT_EQ(labelsOf(root), (std::vector<std::string>{"b", "a"}));
}

// Far deeper than any call stack could recurse: every walk over the tree must be iterative.
TEST(EntryTest, VeryDeepTreeIsCopiedCountedSerialisedAndDeleted)
{
    constexpr int depth = 200000;
    // Kept on the heap so that the deletion can be run at a chosen point near the end of the test.
    auto root = std::make_unique<Io::NodeEntry>("root");
    Io::NodeEntry *deepest = root.get();
    // Starts at 1 because root is the first category, which makes 200000 categories in all.
    for (int level = 1; level < depth; ++level) {
        deepest = new Io::NodeEntry("n", deepest);
    }
    new Io::AccountEntry("leaf", deepest);

    Io::EntryStatistics statistics;
    root->collectStatistics(statistics);
    EXPECT_EQ(statistics.nodeCount, static_cast<std::uint64_t>(depth));
    EXPECT_EQ(statistics.accountCount, 1u);

    auto copy = root->clone();
    Io::EntryStatistics copied;
    copy->collectStatistics(copied);
    EXPECT_EQ(copied.nodeCount, statistics.nodeCount);
    EXPECT_EQ(copied.accountCount, 1u);

    // Such a tree could not be read back, so it is not written either.
    std::ostringstream bytes;
    EXPECT_THROW(root->serialize(bytes), std::runtime_error);

    // The path of the deepest category has one label per level, root included; the account below
    // it does not count.
    EXPECT_EQ(deepest->labelPath().size(), static_cast<std::size_t>(depth));
    // Deleting is one of the walks being tested: a destructor that recursed once per level would
    // overflow the stack here or on the next line.
    copy.reset();
    root.reset();
}

// The deepest tree the reader accepts is also the deepest the writer writes.
TEST(EntryTest, NestingLimitIsTheSameForWritingAndReading)
{
    // Tries the greatest permitted depth and one level more, so a limit that is off by one on
    // either side shows up.
    for (const std::size_t depth : {Io::maximumEntryDepth, Io::maximumEntryDepth + 1}) {
        Io::NodeEntry root("root");
        Io::NodeEntry *deepest = &root;
        for (std::size_t level = 1; level < depth; ++level) {
            deepest = new Io::NodeEntry("n", deepest);
        }
        // The account sits one level below the deepest category yet does not count towards the
        // depth, since the tree at the limit is still accepted.
        new Io::AccountEntry("leaf", deepest);
        std::stringstream bytes;
        if (depth > Io::maximumEntryDepth) {
            try {
                root.serialize(bytes);
                // Reached just when serialize did not throw, which would mean the writer allows
                // more than the limit.
                ADD_FAILURE() << "a tree " << depth << " categories deep was written";
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "Entry nesting exceeds maximum depth.");
            }
            continue;
        }
        root.serialize(bytes);
        // Reads from the stream that was just written, so the reader has to accept what the writer
        // produced at the limit.
        const Io::NodeEntry read(bytes);
        Io::EntryStatistics statistics;
        read.collectStatistics(statistics);
        // Equal counts show that no level was lost between writing and reading.
        EXPECT_EQ(statistics.nodeCount, depth);
        EXPECT_EQ(statistics.accountCount, 1u);
    }
}

} // namespace
