/*
 * Exercises the argument model without parsing a command line: the tests link arguments by hand,
 * append occurrences directly and then query the arguments or the parser. Later tests cover the
 * global switch for escape codes, which constructing a parser or a NoColorArgument may change from
 * an environment variable. Environment and switch are shared by the whole process, so a test that
 * changes them puts the old state back, through a scoped helper, a fixture or by hand.
 */
#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"
#include "support/nocolorargument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// The argument flags follow the one flag idiom: operators give the enumeration, hasFlag a bool.
static_assert(std::is_same_v<decltype(Basalt::ArgumentFlag::Combinable & Basalt::ArgumentFlag::Positional),
                             Basalt::ArgumentFlag>);
// Checked by the compiler, so a change to the default completion mode stops the build here instead
// of failing at run time.
static_assert(Basalt::hasFlag(Basalt::defaultCompletionMode, Basalt::CompletionMode::CompleteFiles));
static_assert(!Basalt::hasFlag(Basalt::defaultCompletionMode, Basalt::CompletionMode::AppendEqualsSign));

using Basalt::Argument;
using Basalt::ArgumentFlag;

// Parent and child hold pointers to each other. A repeated call must leave both lists with a
// single entry, not just the list of children.
TEST(ArgumentTest, AddingAChildTwiceKeepsOneLinkEachWay)
{
    Argument parent("parent", 'p', "");
    Argument child("child", 'c', "");
    parent.addChildArgument(&child);
    parent.addChildArgument(&child);
    EXPECT_EQ(parent.children, std::vector<Argument *>{&child});
    EXPECT_EQ(child.parents, std::vector<Argument *>{&parent});
}

// The second call replaces the whole list. An argument in both lists must not gain a second link
// to the parent, and one that is gone from the new list must lose its link, or it would still name
// a parent that no longer knows it.
TEST(ArgumentTest, SetChildArgumentsDetachesDroppedChildrenOnly)
{
    Argument parent("parent", 'p', "");
    Argument kept("kept", 'k', "");
    Argument dropped("dropped", 'd', "");
    Argument added("added", 'a', "");
    parent.setChildArguments({&kept, &dropped});
    parent.setChildArguments({&kept, &added});
    EXPECT_EQ(parent.children, (std::vector<Argument *>{&kept, &added}));
    EXPECT_EQ(kept.parents, std::vector<Argument *>{&parent});
    EXPECT_TRUE(dropped.parents.empty());
    EXPECT_EQ(added.parents, std::vector<Argument *>{&parent});
}

TEST(ArgumentTest, ClearOccurrencesReachesEveryDescendant)
{
    Argument parent("parent", 'p', "");
    Argument child("child", 'c', "");
    Argument grandchild("grandchild", 'g', "");
    parent.addChildArgument(&child);
    child.addChildArgument(&grandchild);
    for (Argument *argument : {&parent, &child, &grandchild}) {
        // Stands in for the parser: index 0, an empty path and no parent are enough to make an
        // argument count as present.
        argument->occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    }
    // Called on the root alone, so the grandchild is reached through two levels of child lists.
    parent.clearOccurrences();
    EXPECT_FALSE(parent.isPresent());
    EXPECT_FALSE(child.isPresent());
    EXPECT_FALSE(grandchild.isPresent());
}

TEST(ArgumentTest, OccurrencePathIsTheParentPathWithTheParent)
{
    Argument top("top", 't', "");
    Argument middle("middle", 'm', "");
    // The second argument is the path that leads to the parent and the third is the parent itself,
    // which the constructor appends. A null parent appends nothing, so the last check finds an
    // empty path.
    const Basalt::ArgumentOccurrence occurrence(3, {&top}, &middle);
    EXPECT_EQ(occurrence.index, 3u);
    EXPECT_EQ(occurrence.path, (std::vector<Argument *>{&top, &middle}));
    EXPECT_TRUE(Basalt::ArgumentOccurrence(0, {}, nullptr).path.empty());
}

TEST(ArgumentTest, HasNameComparesTheWholeName)
{
    Argument argument("file", 'f', "");
    // The text is given by pointer and length, so a name can be compared in place although "=x"
    // follows it. Both a shorter and a longer text must fail, which rules out a mere prefix
    // comparison.
    EXPECT_TRUE(argument.hasName("file=x", 4));
    EXPECT_FALSE(argument.hasName("fil", 3));
    EXPECT_FALSE(argument.hasName("files", 5));
    // An argument without a name matches nothing, not even a text of length zero.
    EXPECT_FALSE(Argument(nullptr, 'x', "").hasName("", 0));
}

// Gives an environment variable a value, or removes it when there is none, for the lifetime of the
// object; the destructor restores what was there before. The name is kept as a pointer and has to
// outlive the object.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, std::optional<std::string> value)
        : m_name(name)
    {
        // Copied into a string before the variable is changed, because the pointer from getenv may
        // no longer be valid after setenv or unsetenv.
        if (const char *old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    ~EnvironmentVariable() { set(m_old); }

private:
    void set(const std::optional<std::string> &value)
    {
        // An empty string still sets the variable. Being set to nothing and being unset are
        // different states, and the escape code cases below depend on that.
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    const char *m_name;
    // Stays without a value when the variable did not exist, which makes the destructor unset it
    // instead of leaving it empty.
    std::optional<std::string> m_old;
};

// Follows the order of precedence from the bottom up: nothing at all, then the variable, then a
// value from an occurrence. An occurrence that has no values does not hide the variable, and a
// variable that is named but unset gives null like no variable at all.
TEST(ArgumentTest, FirstValueOrEnvironment)
{
    const EnvironmentVariable variable("CASKET_TEST_VALUE", "from environment");
    Argument argument("value", 'v', "");
    EXPECT_EQ(argument.firstValueOrEnvironment(), nullptr);

    argument.environmentVariable = "CASKET_TEST_VALUE";
    EXPECT_STREQ(argument.firstValueOrEnvironment(), "from environment");

    argument.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    EXPECT_STREQ(argument.firstValueOrEnvironment(), "from environment") << "present without a value";

    argument.occurrences.back().values.push_back("given");
    EXPECT_STREQ(argument.firstValueOrEnvironment(), "given");

    const EnvironmentVariable unset("CASKET_TEST_UNSET", std::nullopt);
    Argument withoutValue("other", 'o', "");
    withoutValue.environmentVariable = "CASKET_TEST_UNSET";
    EXPECT_EQ(withoutValue.firstValueOrEnvironment(), nullptr);
}

TEST(ArgumentTest, ConflictingSiblings)
{
    // None of the three has an occurrence yet. The first two have default flags and so exclude
    // each other, while the combinable one goes with both.
    Argument parent("parent", 'p', "");
    Argument first("first", 'a', "");
    Argument second("second", 'b', "");
    Argument combinable("combinable", 'c', "");
    combinable.flags = ArgumentFlag::Combinable;
    parent.setChildArguments({&first, &second, &combinable});

    EXPECT_EQ(first.conflictingSibling(), nullptr);
    second.occurrences.emplace_back(0, std::vector<Argument *>(), &parent);
    EXPECT_EQ(first.conflictingSibling(), nullptr) << "first is not present";
    // The potential variant leaves out whether the argument itself is present. It tells that first
    // would clash with second if it were given now, whereas conflictingSibling reports nothing
    // until both have an occurrence.
    EXPECT_EQ(first.potentialConflictingSibling(), &second);
    EXPECT_EQ(combinable.potentialConflictingSibling(), nullptr);
    first.occurrences.emplace_back(0, std::vector<Argument *>(), &parent);
    EXPECT_EQ(first.conflictingSibling(), &second);
    EXPECT_EQ(second.conflictingSibling(), &first);
}

TEST(ArgumentTest, PresentOperationChildAndParentPresence)
{
    Argument parent("parent", 'p', "");
    Argument option("option", 'o', "");
    Argument operation("operation", '\0', "");
    operation.flags = ArgumentFlag::Operation;
    parent.setChildArguments({&option, &operation});
    EXPECT_EQ(parent.presentOperationChild(), nullptr);
    // Neither condition holds: the parent has no occurrence and the option is not at the top
    // level.
    EXPECT_FALSE(option.parentPresentOrTopLevel());
    operation.occurrences.emplace_back(0, std::vector<Argument *>(), &parent);
    option.occurrences.emplace_back(0, std::vector<Argument *>(), &parent);
    // The option is present too and comes first in the list, but it has no Operation flag and is
    // passed over.
    EXPECT_EQ(parent.presentOperationChild(), &operation);
    parent.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    EXPECT_TRUE(option.parentPresentOrTopLevel());
    Argument top("top", 't', "");
    // This argument has no parents at all, so the flag alone has to make the answer true.
    top.isTopLevel = true;
    EXPECT_TRUE(top.parentPresentOrTopLevel());
}

// Only the first argument of the list is considered as the default, and it qualifies when it needs
// no value and has no mandatory child. The blocks break one condition after the other and then
// meet both; a new parser in each of them starts without a default argument.
TEST(ArgumentParserModelTest, DefaultArgumentIsOnlyTheFirstOfTheList)
{
    Argument takesValue("takes-value", 'a', "");
    takesValue.requiredValueCount = 1;
    Argument plain("plain", 'b', "");
    {
        Basalt::ArgumentParser parser;
        parser.setTopLevelArguments({&takesValue, &plain});
        EXPECT_EQ(parser.defaultArgument, nullptr) << "a later argument that would qualify is not taken";
        EXPECT_TRUE(takesValue.isTopLevel);
        EXPECT_TRUE(plain.isTopLevel);
    }
    {
        Argument withMandatoryChild("with-mandatory-child", 'c', "");
        Argument mandatory("mandatory", 'm', "");
        // One required occurrence makes the child mandatory, so its parent could not be implied by
        // an empty command line.
        mandatory.minOccurrences = 1;
        withMandatoryChild.addChildArgument(&mandatory);
        Basalt::ArgumentParser parser;
        parser.setTopLevelArguments({&withMandatoryChild, &plain});
        EXPECT_EQ(parser.defaultArgument, nullptr);
    }
    {
        Basalt::ArgumentParser parser;
        parser.setTopLevelArguments({&plain, &takesValue});
        EXPECT_EQ(parser.defaultArgument, &plain);
        parser.setTopLevelArguments({});
        EXPECT_TRUE(parser.topLevelArguments.empty());
        EXPECT_EQ(parser.defaultArgument, &plain) << "an empty list leaves the default argument";
    }
}

TEST(ArgumentParserModelTest, TopLevelQueries)
{
    Argument operation("operation", 'o', "");
    operation.flags = ArgumentFlag::Operation;
    Argument combinable("combinable", 'c', "");
    combinable.flags = ArgumentFlag::Combinable;
    Argument exclusive("exclusive", 'e', "");
    Basalt::ArgumentParser parser;
    parser.setTopLevelArguments({&operation, &combinable});
    parser.addTopLevelArgument(&exclusive);
    EXPECT_TRUE(exclusive.isTopLevel);

    combinable.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    // The one argument present is combinable and therefore excludes nothing.
    EXPECT_FALSE(parser.hasExclusiveTopLevelArgument());
    EXPECT_EQ(parser.presentTopLevelOperation(), nullptr);
    operation.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    exclusive.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    EXPECT_TRUE(parser.hasExclusiveTopLevelArgument());
    EXPECT_EQ(parser.presentTopLevelOperation(), &operation);
    // The argument passed in is skipped in the search, and so is the combinable one although it is
    // present. That leaves the other of the two, whichever way round the question is put.
    EXPECT_EQ(parser.firstConflictingTopLevelArgument(&operation), &exclusive);
    EXPECT_EQ(parser.firstConflictingTopLevelArgument(&exclusive), &operation);

    parser.argumentsRead = 3;
    parser.clearAllOccurrences();
    // Clearing resets the counter along with the occurrences, so a later parse counts from zero.
    EXPECT_EQ(parser.argumentsRead, 0u);
    EXPECT_FALSE(operation.isPresent() || combinable.isPresent() || exclusive.isPresent());
}

// One value of the variable, with the state of the switch before and after it is read. Where the
// variable is set, the two states differ, so a value that was ignored would be noticed; where it
// is unset, they are equal.
struct EscapeCodesCase
{
    // Becomes part of the test name, so it has to be unique and made of letters and digits.
    const char *name;
    std::optional<std::string> value;
    bool enabledBefore;
    bool enabledAfter;
};

class EscapeCodesEnvironmentTest : public ::testing::TestWithParam<EscapeCodesCase>
{
protected:
    void TearDown() override { Basalt::escapeCodesEnabled = m_saved; }

private:
    // Initialised when the fixture is constructed, which is before the test body changes the
    // switch.
    bool m_saved = Basalt::escapeCodesEnabled;
};

TEST_P(EscapeCodesEnvironmentTest, ParserAndNoColorArgumentReadTheVariable)
{
    const EscapeCodesCase &testCase = GetParam();
    // Has to exist before the parser, whose constructor reads the variable.
    const EnvironmentVariable variable("ENABLE_ESCAPE_CODES", testCase.value);
    Basalt::escapeCodesEnabled = testCase.enabledBefore;
    Basalt::ArgumentParser parser;
    EXPECT_EQ(Basalt::escapeCodesEnabled, testCase.enabledAfter);

    // Set back so that the second check shows the effect of NoColorArgument and not what the
    // parser left behind.
    Basalt::escapeCodesEnabled = testCase.enabledBefore;
    const Basalt::NoColorArgument noColor;
    EXPECT_EQ(Basalt::escapeCodesEnabled, testCase.enabledAfter);
}

// Zeros and blanks in any mix, or nothing, switch the codes off. One other character switches them
// on, so even "false" means on.
INSTANTIATE_TEST_SUITE_P(Values, EscapeCodesEnvironmentTest,
                         ::testing::Values(EscapeCodesCase{"EmptyIsOff", "", true, false},
                                           EscapeCodesCase{"ZeroIsOff", "0", true, false},
                                           EscapeCodesCase{"TwoZerosAreOff", "00", true, false},
                                           EscapeCodesCase{"ZeroBlankZeroIsOff", "0 0", true, false},
                                           EscapeCodesCase{"BlanksAreOff", "   ", true, false},
                                           EscapeCodesCase{"OneIsOn", "1", false, true},
                                           EscapeCodesCase{"BlankOneIsOn", " 1", false, true},
                                           EscapeCodesCase{"FalseIsOn", "false", false, true},
                                           EscapeCodesCase{"LetterIsOn", "a", false, true},
                                           EscapeCodesCase{"UnsetKeepsOn", std::nullopt, true, true},
                                           EscapeCodesCase{"UnsetKeepsOff", std::nullopt, false, false}),
                         [](const auto &info) { return info.param.name; });

TEST(NoColorArgumentTest, ApplySwitchesEscapeCodesOffOnlyWhenPresent)
{
    // Saved by hand as this test has no fixture. The variable is then unset so that the
    // constructor of NoColorArgument leaves the switch alone and the changes seen below come from
    // apply.
    const bool saved = Basalt::escapeCodesEnabled;
    const EnvironmentVariable variable("ENABLE_ESCAPE_CODES", std::nullopt);
    Basalt::NoColorArgument noColor;
    EXPECT_STREQ(noColor.name, "no-color");
    EXPECT_STREQ(noColor.environmentVariable, "ENABLE_ESCAPE_CODES");
    EXPECT_TRUE(noColor.isCombinable());
    Basalt::escapeCodesEnabled = true;
    noColor.apply();
    EXPECT_TRUE(Basalt::escapeCodesEnabled);
    noColor.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    noColor.apply();
    EXPECT_FALSE(Basalt::escapeCodesEnabled);
    Basalt::escapeCodesEnabled = saved;
}

} // namespace
