/*
 * Runs tables of inputs through the helpers that split a path at its last separator and strip
 * characters in place, printing the input of a failed case.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathsTest, SplitsAtTheLaterSeparatorOfEitherKind)
{
    const struct
    {
        const char *path;
        const char *fileName;
        const char *directory;
    } cases[] = {
        {"a\\b/c", "c", "a\\b/"},
        {"a/b\\c", "c", "a/b\\"},
        {"name", "name", ""},
        {"", "", ""},
        {"dir/", "", "dir/"},
        {"/", "", "/"},
        {"/etc/passwd", "passwd", "/etc/"},
    };
    for (const auto &c : cases) {
        // The directory keeps its trailing separator, so directory and file name put together give
        // the path again: "a\b/" and "c" for "a\b/c".
        EXPECT_EQ(Basalt::fileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(Basalt::directoryOf(c.path), c.directory) << c.path;
    }
}

TEST(PathsTest, RemovesCharactersInvalidInFileNames)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"a:b/c?d", "abcd"},
        {"\"<>?!*|/:\\\n", ""},
        {"keep these: äö .-_", "keep these äö .-_"},
        {"", ""},
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        Basalt::removeInvalidPathCharacters(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

} // namespace
