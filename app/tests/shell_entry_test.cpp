/*
 * Runs scripts of entry commands against one sample tree and compares everything the shell prints
 * with a literal text. A table row travels through gtest's parameter to
 * ShellTesting::sampleSession, whose returned output is matched whole, so a missing, extra or
 * reordered message fails the case. The expected texts rely on the tree being the same at the
 * start of each session: below the root "accounts" the nodes Mail (holding Provider), a/b (holding
 * c) and Empty, and the account Bank.
 */
#include "app/tests/shellsession.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EditCase
{
    const char *name;
    // Commands and the answers to their questions, one per line: in "rnentry Mail\nBank\nls\n" the
    // second line is the new name. Where the path to the entry doesn't resolve, no question comes,
    // so those rows hold no answer line.
    const char *input;
    // Answers aren't echoed, so a prompt is followed directly by a line break and the next
    // message. Labels in one node are kept distinct across nodes and accounts: two "mknode x" and
    // one "mkaccount x" give "x", "x 2" and "x 3".
    const char *output;
    // Says whether the session counts as changed, which isn't the same as a visible difference:
    // renaming Mail to "Mail" counts, while moving Mail to the parent it already has doesn't.
    bool modifies; // the closing "q" then refuses to quit
};

// Making, removing, renaming and moving entries of the sample tree.
constexpr EditCase entryCases[] = {
    {"MakeClashingLabelsGetNumbered", "mknode x\nmknode x\nmkaccount x\nls\n",
     "node entry \"x\" created\nnode entry \"x 2\" created\naccount entry \"x 3\" created\n"
     "entries:\nMail\na/b\nBank\nEmpty\nx\nx 2\nx 3\n",
     true},
    {"MakeClashingWithAnExistingEntry", "mkaccount Mail\n", "account entry \"Mail 2\" created\n", true},
    {"MakeInAnAccountIsRefused", "cd Bank\nmknode y\nmka y\n",
     "changed to \"Bank\"\ncan not make entry; current entry is no node entry\n"
     "can not make entry; current entry is no node entry\n",
     false},
    {"RemoveTheCurrentEntry", "cd Mail/Provider\nrmentry\npwd\nls\n",
     "changed to \"Provider\"\nremoved entry \"Provider\"\naccounts: /Mail\nentries:\n", true},
    {"RemoveTheParent", "cd a//b/c\nrmentry ..\npwd\nls\n",
     "changed to \"c\"\nremoved entry \"a/b\"\naccounts: /\nentries:\nMail\nBank\nEmpty\n", true},
    {"RemoveAnAncestorByAbsolutePath", "cd Mail/Provider\nrme /Mail\npwd\n",
     "changed to \"Provider\"\nremoved entry \"Mail\"\naccounts: /\n", true},
    {"RemoveAnotherEntryKeepsTheCurrentOne", "cd Mail\nrmentry /Bank\npwd\nls /\nls\n",
     "changed to \"Mail\"\nremoved entry \"Bank\"\naccounts: /Mail\ncommand is unknown\nentries:\nProvider\n", true},
    {"RemoveTheRootIsRefused", "rmentry /\nrmentry\ncd Mail\nrmentry ../..\n",
     "can not remove root entry\ncan not remove root entry\nchanged to \"Mail\"\n"
     "can not resolve path; entry \"accounts\" is root\n",
     false},
    {"RemoveAMissingEntry", "rmentry nope\n", "can not resolve path; entry \"accounts\" has no child \"nope\"\n",
     false},
    {"RenameWithAnEmptyName", "rnentry Mail\n\n", "enter new name: \ncan not rename; new name is empty\n", false},
    {"RenameToAClashingName", "rnentry Mail\nBank\nls\n",
     "enter new name: \nentry renamed to \"Bank 2\"\nentries:\nBank 2\na/b\nBank\nEmpty\n", true},
    {"RenameToTheSameName", "rnentry Mail\nMail\n", "enter new name: \nentry renamed to \"Mail\"\n", true},
    {"RenameTheCurrentEntry", "cd Bank\nrne .\nSavings\npwd\n",
     "changed to \"Bank\"\nenter new name: \nentry renamed to \"Savings\"\naccounts: /Savings\n", true},
    {"RenameAMissingEntryAsksNothing", "rnentry nope\n",
     "can not resolve path; entry \"accounts\" has no child \"nope\"\n", false},
    {"MoveWithoutNewParent", "mventry Mail\n\n",
     "enter path of new parent: \ncan not move; path of new parent is empty\n", false},
    {"MoveAMissingEntryAsksNothing", "mventry nope\n",
     "can not resolve path; entry \"accounts\" has no child \"nope\"\n", false},
    {"MoveToAMissingParent", "mventry Mail\nnope\n",
     "enter path of new parent: \ncan not resolve path; entry \"accounts\" has no child \"nope\"\n", false},
    {"MoveIntoAnAccount", "mventry Mail\nBank\n",
     "enter path of new parent: \ncan not move; new parent must be a node entry\n", false},
    {"MoveToThePresentParent", "mventry Mail\n/\n",
     "enter path of new parent: \nelement not moved; parent doesn't change\n", false},
    {"MoveIntoItself", "mventry Mail\nMail\n",
     "enter path of new parent: \ncan not move; new parent mustn't be child of the entry to move\n", false},
    {"MoveBelowItself", "mventry a//b\na//b/c\n",
     "enter path of new parent: \ncan not move; new parent mustn't be child of the entry to move\n", false},
    {"MoveTheRoot", "mventry /\nMail\n",
     "enter path of new parent: \ncan not move; new parent mustn't be child of the entry to move\n", false},
    {"MoveWithAClash", "cd Mail\nmkaccount Bank\ncd ..\nmventry Bank\nMail\ncd Mail\nls\n",
     "changed to \"Mail\"\naccount entry \"Bank\" created\nchanged to \"accounts\"\nenter path of new parent: \n"
     "entry moved to \"Mail\"\nchanged to \"Mail\"\nentries:\nProvider\nBank\nBank 2\n",
     true},
    {"MoveRelativeToTheCurrentEntry", "cd Mail\nme Provider\n../Empty\ncd ../Empty\nls\n",
     "changed to \"Mail\"\nenter path of new parent: \nentry moved to \"Empty\"\nchanged to \"Empty\"\n"
     "entries:\nProvider\n",
     true},
};

class ShellEntries : public testing::TestWithParam<EditCase>
{};

TEST_P(ShellEntries, PrintsExactly)
{
    const auto &sample = GetParam();
    // The row leaves out the reply to the closing "q"; it is added here. For "mkaccount Mail\n"
    // the full text is the "Mail 2" line plus the refusal. The conversion to std::string comes
    // first because two C strings can't be joined with +.
    EXPECT_EQ(ShellTesting::sampleSession(sample.input),
              std::string(sample.output) + (sample.modifies ? "file modified; use q! or wq\n" : ""));
}

INSTANTIATE_TEST_SUITE_P(SampleTree, ShellEntries, testing::ValuesIn(entryCases), Testing::caseName);

} // namespace
