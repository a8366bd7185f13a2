/*
 * Builds reproducible trees of made-up accounts for the benchmarks to save, load and show. One
 * random generator, seeded with the account count, supplies every drawn word, number and password,
 * so a draw added, dropped or moved changes all that follow it. The tree has fixed top-level
 * names, then categories handed out to them in turn, then the accounts. A separate helper adds a
 * single account with one very long label.
 */
#include "bench/generatedstore.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <array>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace Bench {

namespace {

constexpr std::array<std::string_view, 6> topLevelNames = {"Personal", "Work",   "Shopping",
                                                           "Finance",  "Social", "Travel"};
constexpr std::array<std::string_view, 24> words = {
    "mail",  "cloud",  "bank",   "forum",  "shop", "news",   "video",  "music", "photo", "travel", "health", "games",
    "notes", "market", "school", "office", "home", "garden", "energy", "phone", "radio", "books",  "sport",  "print"};
constexpr std::array<std::string_view, 8> givenNames = {"alice", "bob",   "carol", "dave",
                                                        "erin",  "frank", "grace", "heidi"};

class Generator
{
public:
    explicit Generator(std::size_t seed)
        : m_engine(static_cast<std::mt19937::result_type>(seed))
    {}

    std::string_view word() { return words[pick(words.size())]; }
    std::size_t number(std::size_t below) { return pick(below); }

    // A generated password: printable ASCII, 16 to 24 characters.
    std::string password()
    {
        static constexpr std::string_view alphabet =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~";
        std::string result(16 + pick(9), ' ');
        for (char &character : result) {
            character = alphabet[pick(alphabet.size())];
        }
        return result;
    }

    // Appends words until the text reaches minimumLength, then adds the period, so the result is 1
    // to 7 characters longer than asked (the longest word has 6): a minimum of 30 gives 31 to 37.
    std::string sentence(std::size_t minimumLength)
    {
        std::string result(word());
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
        while (result.size() < minimumLength) {
            result += ' ';
            result += word();
        }
        return result + '.';
    }

private:
    // The distribution includes both bounds, hence count - 1. A count of 0 would wrap to the
    // largest value, so callers must pass at least 1.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_engine); }

    std::mt19937 m_engine;
};

void addAccount(Io::NodeEntry &category, std::size_t number, Generator &generator)
{
    const std::string site = std::string(generator.word()) + std::string(generator.word());
    // Two words give only 576 sites, so the account's number keeps labels distinct.
    auto *account = category.adopt(std::make_unique<Io::AccountEntry>(site + " " + std::to_string(number)));
    auto &fields = account->fields();
    const std::string user = std::string(givenNames[generator.number(givenNames.size())]) + "." +
                             std::string(generator.word()) + std::to_string(generator.number(1000)) + "@example.com";
    fields.emplace_back(account, "user name", user);
    fields.emplace_back(account, "password", generator.password());
    // Acts on the field just appended, so it must directly follow the password's emplace_back.
    fields.back().setType(Io::FieldType::Password);
    fields.emplace_back(account, "address", "https://login." + site + ".example.com/account");
    fields.emplace_back(account, "note", generator.sentence(30 + generator.number(50)));
}

} // namespace

void fillGeneratedStore(Io::NodeEntry &root, std::size_t accountCount, std::size_t accountsPerCategory)
{
    // Zero would divide by zero in the loop below.
    if (accountsPerCategory == 0) {
        accountsPerCategory = defaultAccountsPerCategory;
    }
    Generator generator(accountCount);
    std::vector<Io::NodeEntry *> topLevel;
    for (const auto name : topLevelNames) {
        topLevel.push_back(root.adopt(std::make_unique<Io::NodeEntry>(std::string(name))));
    }
    Io::NodeEntry *category = nullptr;
    for (std::size_t number = 0; number != accountCount; ++number) {
        if (number % accountsPerCategory == 0) {
            // Categories go round the six top-level entries: with 20 accounts each, account 120
            // opens the seventh category, and 6 % 6 puts it under "Personal" again.
            const auto group = (number / accountsPerCategory) % topLevel.size();
            category = topLevel[group]->adopt(
                std::make_unique<Io::NodeEntry>(std::string(generator.word()) + " " + std::to_string(number)));
        }
        // Account 0 always opens a category, so the pointer is set by now.
        addAccount(*category, number, generator);
    }
}

void addLargeLabel(Io::NodeEntry &root, std::size_t labelSize)
{
    new Io::AccountEntry(std::string(labelSize, 'L'), &root);
}

} // namespace Bench
