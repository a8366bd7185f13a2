/*
 * Shows, sets and removes fields of the current entry, which has to be an account entry. Field
 * names need not be unique, so each command goes through the whole list and treats every match:
 * reading prints them all, while setting and removing ask again for further ones. Values typed for
 * a field pass through readFieldValue, which reads passwords hidden and twice. Password copies
 * held here are wiped once they are used.
 */
#include "app/cli/interactivecli.h"

#include "app/cli/secrettext.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

namespace Cli {

namespace {
constexpr const char *valuesDoNotMatch = "values do not match; field has not been altered";
} // namespace

// A normal value is taken as typed, so false arises only for a password. After a mismatch value is
// empty and must not be stored; two empty answers do match and give an empty password.
bool InteractiveCli::readFieldValue(bool password, std::string_view prompt, std::string &value)
{
    if (!password) {
        output() << prompt;
        output().flush();
        value = readLine();
        return true;
    }
    // The value of an earlier field must not linger in a buffer the next read frees.
    wipeText(value);
    value = readHiddenLine(prompt);
    std::string repetition = readHiddenLine("repeat: ", false);
    // Compared before the wipe, which empties repetition.
    const bool matches = repetition == value;
    wipeText(repetition);
    if (!matches) {
        wipeText(value);
    }
    return matches;
}

void InteractiveCli::readField(const std::string &name)
{
    if (!isFileOpen()) {
        output() << "can not read field; no file open" << std::endl;
        return;
    }
    const Io::AccountEntry *account = Io::asAccount(m_currentEntry);
    if (!account) {
        output() << "can not read field; current entry is no account entry" << std::endl;
        return;
    }
    bool found = false;
    for (const auto &field : account->fields()) {
        if (field.name() == name) {
            // Password values too: reading a field is how the shell shows a secret. The shown copy
            // is wiped like every other copy of a value.
            std::string value = shown(field.value());
            output() << value << std::endl;
            wipeText(value);
            found = true;
        }
    }
    if (!found) {
        output() << "field \"" << shown(name) << "\" does not exist" << std::endl;
    }
}

// The first value is read before the list is searched: it goes to the first match or, without a
// match, into a new field. The type is set along with the value, so setting a password field as a
// normal one also changes its type.
void InteractiveCli::setField(bool password, const std::string &name)
{
    if (!isFileOpen()) {
        output() << "can not set field; no file open" << std::endl;
        return;
    }
    auto *account = Io::asAccount(m_currentEntry);
    if (!account) {
        output() << "can not set field; current entry is no account entry" << std::endl;
        return;
    }
    const auto type = password ? Io::FieldType::Password : Io::FieldType::Normal;
    std::string value;
    if (!readFieldValue(password, "enter new value: ", value)) {
        output() << valuesDoNotMatch << std::endl;
        return;
    }
    std::size_t matching = 0;
    std::size_t updated = 0;
    for (auto &field : account->fields()) {
        if (field.name() != name) {
            continue;
        }
        ++matching;
        if (matching > 1) {
            const std::string prompt =
                "enter new value for " + std::to_string(matching) + ". field (with the specified field): ";
            // A mismatch skips only this field, and value is now empty, so going on to setValue
            // would erase the old value. With three matches and a mismatch at the second, the
            // first and third change and the count is 2.
            if (!readFieldValue(password, prompt, value)) {
                output() << valuesDoNotMatch << std::endl;
                continue;
            }
        }
        field.setValue(value);
        field.setType(type);
        ++updated;
    }
    if (matching) {
        // A single match took the value read at the start and can not have failed, so no count is
        // needed.
        if (matching == 1) {
            output() << "value updated" << std::endl;
        } else {
            output() << updated << " values updated" << std::endl;
        }
    } else {
        // Inserted after the loop, as push_back may invalidate the iterators it runs on.
        Io::Field field(account, name, value);
        field.setType(type);
        account->fields().push_back(std::move(field));
        output() << "new field with value inserted" << std::endl;
    }
    wipeText(value);
    m_modified = true;
}

void InteractiveCli::removeField(const std::string &name)
{
    if (!isFileOpen()) {
        output() << "can not remove field; no file open" << std::endl;
        return;
    }
    auto *account = Io::asAccount(m_currentEntry);
    if (!account) {
        output() << "can not remove field; current entry is no account entry" << std::endl;
        return;
    }
    auto &fields = account->fields();
    std::size_t matching = 0;
    for (const auto &field : fields) {
        // The comparison adds 1 or 0. The count decides whether the user is asked at all: a single
        // match goes without a question.
        matching += field.name() == name;
    }
    if (!matching) {
        output() << "can not remove field; specified field \"" << shown(name) << "\" not found" << std::endl;
        return;
    }
    if (matching == 1) {
        std::erase_if(fields, [&name](const Io::Field &field) { return field.name() == name; });
        output() << "field removed" << std::endl;
        m_modified = true;
        return;
    }
    std::size_t occurrence = 0;
    std::size_t removed = 0;
    for (auto field = fields.begin(); field != fields.end();) {
        if (field->name() != name) {
            ++field;
            continue;
        }
        output() << "remove " << ++occurrence << ". occurrence? [y]=yes, different key=no " << std::endl;
        const auto answer = readLine();
        // Anything else keeps the field, "Y" and the empty line at the end of the input included,
        // so the loop ends without further input.
        if (answer == "y" || answer == "yes") {
            // erase returns the position after the removed field, so only the other branch steps
            // on; a step here would skip a neighbour.
            field = fields.erase(field);
            ++removed;
        } else {
            ++field;
        }
    }
    output() << removed << " fields removed" << std::endl;
    m_modified = true;
}

} // namespace Cli
