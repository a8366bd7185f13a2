/*
 * Feeds the shell scripts that read, set and remove account fields, and matches the full output
 * including the prompts. The commands act on the current entry, so a row first changes to Bank or
 * Mail/Provider; the rows that stay at the root check the refusal given for a node. Field names
 * may repeat within an account, so the table covers how a command treats no match, one match and
 * several.
 */
#include "app/tests/shellsession.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FieldCase
{
    const char *name;
    // Answer lines are used up in field order. For "sp pin" the lines P1 and P1 set the first pin,
    // then P2 and X disagree and leave the second at 2, hence "1 values updated". When removing,
    // "y" and "yes" take the field away; "n", "no" and "Y" keep it.
    const char *input;
    // After a value prompt of setfield the output goes on in the same line. setfieldpw breaks the
    // line after the prompt for the value, but not after "repeat: ".
    const char *output;
    // Answering no for each of several matches still sets the mark, despite "0 fields removed"; a
    // password mismatch that leaves the sole match unaltered doesn't.
    bool modifies; // the closing "q" then refuses to quit
};

// Reading, setting and removing fields of the sample tree's accounts (Bank holds pin twice, tag three
// times).
constexpr FieldCase fieldCases[] = {
    {"ReadInANodeIsRefused", "readfield user\n", "can not read field; current entry is no account entry\n", false},
    {"ReadAMissingField", "cd Bank\nrf user\n", "changed to \"Bank\"\nfield \"user\" does not exist\n", false},
    {"ReadShowsEveryMatch", "cd Bank\nreadfield pin\n", "changed to \"Bank\"\n1\n2\n", false},
    {"ReadShowsPasswordsInClear", "cd Mail/Provider\nrf password\n", "changed to \"Provider\"\nhunter2\n", false},
    {"SetInANodeIsRefused", "setfield x\nsetfieldpw x\n",
     "can not set field; current entry is no account entry\ncan not set field; current entry is no account entry\n",
     false},
    {"SetANewField", "cd Mail/Provider\nsetfield url\nexample.org\nls\nrf url\n",
     "changed to \"Provider\"\nenter new value: new field with value inserted\nfields:\nuser\npassword\nurl\n"
     "example.org\n",
     true},
    {"SetTheOnlyMatch", "cd Bank\nsetfield note\nnew note\nrf note\n",
     "changed to \"Bank\"\nenter new value: value updated\nnew note\n", true},
    {"SetSeveralMatches", "cd Bank\nsf tag\nA\nB\nC\nrf tag\n",
     "changed to \"Bank\"\nenter new value: enter new value for 2. field (with the specified field): "
     "enter new value for 3. field (with the specified field): 3 values updated\nA\nB\nC\n",
     true},
    {"SetPasswordsWithAMismatchedRepetition", "cd Bank\nsp pin\nP1\nP1\nP2\nX\nrf pin\n",
     "changed to \"Bank\"\nenter new value: \nrepeat: enter new value for 2. field (with the specified field): \n"
     "repeat: values do not match; field has not been altered\n1 values updated\nP1\n2\n",
     true},
    {"SetPasswordMismatchedFirstAltersNothing", "cd Bank\nsetfieldpw note\na\nb\nrf note\n",
     "changed to \"Bank\"\nenter new value: \nrepeat: values do not match; field has not been altered\nn\n", false},
    {"SetANewPasswordField", "cd Bank\nsetfieldpw secret\nx\nx\nrf secret\n",
     "changed to \"Bank\"\nenter new value: \nrepeat: new field with value inserted\nx\n", true},
    {"RemoveInANodeIsRefused", "rmfield x\n", "can not remove field; current entry is no account entry\n", false},
    {"RemoveAMissingField", "cd Bank\nrmfield user\n",
     "changed to \"Bank\"\ncan not remove field; specified field \"user\" not found\n", false},
    {"RemoveTheOnlyMatch", "cd Bank\nrmfield note\nls\n",
     "changed to \"Bank\"\nfield removed\nfields:\npin\npin\ntag\ntag\ntag\n", true},
    {"RemoveSeveralMatchesAskingEach", "cd Bank\nrmfield tag\ny\nn\nyes\nrf tag\nls\n",
     "changed to \"Bank\"\nremove 1. occurrence? [y]=yes, different key=no \n"
     "remove 2. occurrence? [y]=yes, different key=no \nremove 3. occurrence? [y]=yes, different key=no \n"
     "2 fields removed\ny\nfields:\npin\npin\ntag\nnote\n",
     true},
    {"RemoveSeveralMatchesAnsweredNo", "cd Bank\nrmfield pin\nno\nY\nrf pin\n",
     "changed to \"Bank\"\nremove 1. occurrence? [y]=yes, different key=no \n"
     "remove 2. occurrence? [y]=yes, different key=no \n0 fields removed\n1\n2\n",
     true},
};

class ShellFields : public testing::TestWithParam<FieldCase>
{};

TEST_P(ShellFields, PrintsExactly)
{
    const auto &sample = GetParam();
    // A false flag is a check as well: the closing "q" must then print nothing, so an unexpected
    // refusal shows up as extra text.
    EXPECT_EQ(ShellTesting::sampleSession(sample.input),
              std::string(sample.output) + (sample.modifies ? "file modified; use q! or wq\n" : ""));
}

INSTANTIATE_TEST_SUITE_P(SampleTree, ShellFields, testing::ValuesIn(fieldCases), Testing::caseName);

} // namespace
