/*
 * Compares the theme icons that the sources ask for with the list of embedded icon names. One
 * helper reads the list, the other scans code and forms under CASKET_SOURCE_DIR with a regular
 * expression for each kind; the first test then looks up each name found. Since a scan that finds
 * nothing would pass that test, the second one checks for two known uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const fs::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::set<std::string> listedNames()
{
    std::set<std::string> names;
    std::istringstream lines(readText(fs::path(CASKET_SOURCE_DIR) / "resources" / "iconnames.list"));
    for (std::string line; std::getline(lines, line);) {
        // Other lines are taken as they are: a trailing space or carriage return would become part
        // of the name.
        if (!line.empty() && line.front() != '#') {
            names.insert(line);
        }
    }
    return names;
}

// Every icon name that code or a form asks the icon theme for, with the file it is in.
std::set<std::pair<std::string, std::string>> usedNames()
{
    // QIcon::fromTheme("x"), QIcon::fromTheme(QStringLiteral("x")) and the like; theme="x" in forms.
    static const std::regex inCode(
        R"re(fromTheme\(\s*(?:QStringLiteral\(|QString::fromLatin1\(|QLatin1String\(|QString::fromUtf8\(|u)?"([^"]+)")re");
    static const std::regex inForm(R"re(<iconset\s[^>]*theme="([^"]+)")re");
    std::set<std::pair<std::string, std::string>> used;
    for (const char *folder : {"gui", "widgets", "app"}) {
        const fs::path root = fs::path(CASKET_SOURCE_DIR) / folder;
        // The directory iterator throws for a folder that does not exist.
        if (!fs::exists(root)) {
            continue;
        }
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            const bool form = extension == ".ui";
            if (!entry.is_regular_file() || (!form && extension != ".cpp" && extension != ".h") ||
                entry.path().string().find("/tests/") != std::string::npos) {
                continue;
            }
            // Needs a name of its own, because the match iterator points into this string while
            // the loop runs.
            const std::string text = readText(entry.path());
            const std::regex &pattern = form ? inForm : inCode;
            // Searches the whole text instead of single lines, so a call broken after "fromTheme("
            // is found as well.
            for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
                used.emplace((*match)[1].str(), fs::relative(entry.path(), CASKET_SOURCE_DIR).string());
            }
        }
    }
    return used;
}

TEST(IconNames, EveryThemeIconUsedIsEmbedded)
{
    const std::set<std::string> listed = listedNames();
    // An empty set means the list is missing or unreadable; one failure here replaces one for each
    // icon used.
    ASSERT_FALSE(listed.empty());
    for (const auto &[name, file] : usedNames()) {
        EXPECT_TRUE(listed.contains(name))
            << file << " uses the theme icon \"" << name << "\", which resources/iconnames.list does not embed";
    }
}

TEST(IconNames, ScanFindsTheFormsIcons)
{
    // Guards the scan itself: the main window's form asks for these.
    const std::set<std::pair<std::string, std::string>> used = usedNames();
    EXPECT_TRUE(used.contains({"document-open", "gui/mainwindow.ui"}));
    EXPECT_TRUE(used.contains({"qtcreator", "gui/mainwindow.ui"}));
}

} // namespace
