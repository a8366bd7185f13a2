#pragma once

#include <filesystem>
#include <string>

namespace Testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory
{
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The path of name inside the directory, as a string.
    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Whole-file helpers for fixtures.
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &contents);

} // namespace Testing
