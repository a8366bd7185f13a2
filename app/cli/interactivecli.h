#pragma once

#include "storefile/tree/entry.h"
#include "storefile/vellum.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace Cli {

// Matches a line against a command word that takes an argument: true when the line is the word, one
// blank and a non-empty rest, which becomes the argument verbatim. missing is set when the line is the
// word alone or the word and one blank, cleared when the line is a proper beginning of the word, and
// left alone otherwise.
bool splitCommandArgument(std::string_view line, std::string_view command, std::string &argument, bool &missing);

// Clears the terminal the shell writes to; nothing happens when the output is no terminal.
void clearConsole();

// A line-oriented shell over one store file: reads commands from standard input without a prompt and
// writes every outcome as plain lines to standard output.
class InteractiveCli
{
public:
    InteractiveCli();
    ~InteractiveCli();
    InteractiveCli(const InteractiveCli &) = delete;
    InteractiveCli &operator=(const InteractiveCli &) = delete;

    // Opens file first when it is not empty; returns on a quit command or at the end of the input.
    void run(const std::string &file);
    void executeCommand(const std::string &line);

    void quit();
    void printHelp();
    // For the end of the process: wipes the passphrase and closes the store's file, but keeps the tree,
    // which the process's end gives back faster than freeing it block by block.
    void wipeSecretsForExit();

    // File commands.
    void openStoreFile(const std::string &path, bool readOnly);
    void createStoreFile(const std::string &path);
    void closeStoreFile();
    // True when the store was written.
    bool saveStoreFile();
    void changePassphrase();
    void removePassphrase();
    // Reads a passphrase without echo; a new one is asked twice and a mismatch throws
    // std::runtime_error "confirmation failed". An empty answer gives the empty string.
    std::string readPassphrase(bool newPassphrase);

    // Navigation and editing commands.
    // The entry a path of labels names, relative to the current entry unless it starts with "/";
    // null after printing why it names none.
    Io::Entry *resolveEntryPath(const std::string &path);
    void printWorkingPath();
    void changeWorkingEntry(const std::string &path);
    void listWorkingEntry();
    void tree();
    void makeEntry(Io::EntryType type, const std::string &label);
    void removeEntry(const std::string &path);
    void renameEntry(const std::string &path);
    void moveEntry(const std::string &path);
    void readField(const std::string &name);
    void setField(bool password, const std::string &name);
    void removeField(const std::string &name);

private:
    // The store stays the open file while the shell holds its tree: a failed save closes the stream,
    // yet keeps the tree and path so that the save can be tried again.
    bool isFileOpen() const { return m_storeFile.hasRootEntry(); }
    std::ostream &output() { return *m_output; }
    // A label, field name or value as it may be printed: escaped on a terminal, exact elsewhere.
    std::string shown(std::string_view text) const;
    // One line of input without its terminator and one carriage return before it; the empty line once
    // the input has ended.
    std::string readLine();
    // Writes prompt and reads a line with the terminal echo off; then the line break the user did not
    // see, when lineBreak is set.
    std::string readHiddenLine(std::string_view prompt, bool lineBreak = true);
    // A field value after prompt: a password is read hidden and repeated; false when the two differ.
    bool readFieldValue(bool password, std::string_view prompt, std::string &value);

    std::ostream *m_output;
    std::istream *m_input;
    Io::Vellum m_storeFile;
    Io::Entry *m_currentEntry = nullptr;
    bool m_modified = false;
    bool m_quitRequested = false;
    bool m_outputIsTerminal = false;
};

} // namespace Cli
