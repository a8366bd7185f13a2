/*
 * Checks how the shell resolves paths and lists the sample tree, and how its commands respond when
 * no file is open. The first group runs through ShellTesting::sampleSession and compares the
 * complete output; the second starts the shell in an empty directory, with one command per test.
 * Neither group changes a store, so unlike the tables for editing, these rows need no flag for a
 * refused "q".
 */
#include "app/tests/shellsession.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NavigationCase
{
    const char *name;
    // A path is split at single slashes, and a doubled one stands for a slash inside a label:
    // "a//b/c" means the child c of "a/b", while "a/b" looks for a child "a" and fails.
    const char *input;
    // "cd" reports the label it arrives at, and "pwd" the whole path. There a slash within a label
    // is printed once, so the shown "/a/b/c" isn't a path that "cd" would accept.
    const char *output;
};

// Walking the sample tree; nothing here modifies the store, so the final "q" quits at once.
constexpr NavigationCase navigationCases[] = {
    {"SlashIsTheRoot", "cd Mail\ncd /\npwd\n", "changed to \"Mail\"\nchanged to \"accounts\"\naccounts: /\n"},
    {"LeadingSlashStartsAtTheRoot", "cd Mail/Provider\ncd /Mail\npwd\n",
     "changed to \"Provider\"\nchanged to \"Mail\"\naccounts: /Mail\n"},
    {"TrailingSlashIsIgnored", "cd /Mail/\npwd\n", "changed to \"Mail\"\naccounts: /Mail\n"},
    {"DoubledSlashIsASlashInALabel", "cd a//b\npwd\ncd c\npwd\n",
     "changed to \"a/b\"\naccounts: /a/b\nchanged to \"c\"\naccounts: /a/b/c\n"},
    {"SingleSlashSeparatesLabels", "cd a/b\n", "can not resolve path; entry \"accounts\" has no child \"a\"\n"},
    {"DotStays", "cd .\ncd Mail/./Provider\n", "changed to \"accounts\"\nchanged to \"Provider\"\n"},
    {"DotDotGoesUp", "cd Mail/Provider\ncd ..\ncd ../Bank\npwd\n",
     "changed to \"Provider\"\nchanged to \"Mail\"\nchanged to \"Bank\"\naccounts: /Bank\n"},
    {"DotDotLeavesAnAccount", "cd Mail/Provider/..\n", "changed to \"Mail\"\n"},
    {"NoPathThroughAnAccount", "cd Bank/pin\n", "can not resolve path; entry \"Bank\" is not a node entry\n"},
    {"RootHasNoParent", "cd ..\ncd /Mail/../..\n",
     "can not resolve path; entry \"accounts\" is root\ncan not resolve path; entry \"accounts\" is root\n"},
    {"MissingChildIsNamed", "cd Mail/nope\n", "can not resolve path; entry \"Mail\" has no child \"nope\"\n"},
    {"LabelsAreCaseSensitive", "cd mail\n", "can not resolve path; entry \"accounts\" has no child \"mail\"\n"},
    {"FailedCdKeepsTheCurrentEntry", "cd Mail\ncd nope\npwd\n",
     "changed to \"Mail\"\ncan not resolve path; entry \"Mail\" has no child \"nope\"\naccounts: /Mail\n"},
    {"ListOfANode", "ls\n", "entries:\nMail\na/b\nBank\nEmpty\n"},
    {"ListOfAnEmptyNode", "cd Empty\nl\n", "changed to \"Empty\"\nentries:\n"},
    {"ListOfAnAccountNamesItsFields", "cd Bank\nls\n", "changed to \"Bank\"\nfields:\npin\npin\ntag\ntag\ntag\nnote\n"},
    {"TreeOfTheRoot", "tree\n", "accounts\n  Mail\n    Provider\n  a/b\n    c\n  Bank\n  Empty\n"},
    {"TreeStartsAtTheCurrentEntry", "cd Mail\nt\n", "changed to \"Mail\"\nMail\n  Provider\n"},
    {"TreeOfAnAccount", "cd Bank\ntree\n", "changed to \"Bank\"\nBank\n"},
};

class ShellNavigation : public testing::TestWithParam<NavigationCase>
{};

TEST_P(ShellNavigation, PrintsExactly)
{
    // sampleSession supplies the tree and the final "q". Nothing is appended to the expected text,
    // so a command that wrongly marked the store as modified would fail here through the refusal.
    EXPECT_EQ(ShellTesting::sampleSession(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(SampleTree, ShellNavigation, testing::ValuesIn(navigationCases), Testing::caseName);

struct RefusalCase
{
    const char *name;
    // A single command without its line break; the test adds it, and does the same for the output.
    const char *line;
    const char *output;
};

// Commands that ask a question when a file is open, such as rnentry and setfield, matter most
// here: they must refuse before asking.
constexpr RefusalCase noFileCases[] = {
    {"Pwd", "pwd", "no file open"},
    {"Cd", "cd x", "can not change directory; no file open"},
    {"Ls", "ls", "can not list any entires; no file open"},
    {"Tree", "tree", "can not print tree; no file open"},
    {"Mknode", "mknode x", "can not make entry; no file open"},
    {"Mkaccount", "mkaccount x", "can not make entry; no file open"},
    {"Rmentry", "rmentry x", "can not remove entry; no file open"},
    {"Rnentry", "rnentry x", "can not rename entry; no file open"},
    {"Mventry", "mventry x", "can not move entry; no file open"},
    {"Readfield", "readfield x", "can not read field; no file open"},
    {"Setfield", "setfield x", "can not set field; no file open"},
    {"Setfieldpw", "setfieldpw x", "can not set field; no file open"},
    {"Rmfield", "rmfield x", "can not remove field; no file open"},
};

class ShellWithoutFile : public testing::TestWithParam<RefusalCase>
{};

TEST_P(ShellWithoutFile, RefusesAndReadsNothingMore)
{
    const Testing::TemporaryDirectory directory;
    // The line after the command is taken as the next command, not as an answer.
    const auto result =
        ShellTesting::runShell(directory.path().string(), {}, std::string(GetParam().line) + "\nname\nq\n");
    // For "rnentry x" the script is "rnentry x", "name", "q". "name" has to come back as an
    // unknown command; if it had been consumed as the new name, the second line would be missing.
    EXPECT_EQ(result.out, std::string(GetParam().output) + "\ncommand is unknown\n");
}

// The prefix and the fixture name both become part of the full test name, so the prefix SampleTree
// can serve several fixtures and Commands sets this group apart.
INSTANTIATE_TEST_SUITE_P(Commands, ShellWithoutFile, testing::ValuesIn(noFileCases), Testing::caseName);

} // namespace
