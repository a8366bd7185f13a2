/*
 * Takes the shell's one store through its life: open or create, save, close, and change of
 * passphrase. A file counts as open while the store has a root entry, and m_currentEntry points
 * into that tree, so it is set once the tree exists and reset to null whenever the store is
 * cleared. Passphrase commands change only the store in memory; the next save reads the passphrase
 * back and picks the flags from it. Exceptions of the store end here as printed lines.
 */
#include "app/cli/interactivecli.h"

#include "app/cli/secrettext.h"
#include "storefile/cryptoexception.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/nodeentry.h"
#include "support/console.h"

#include <exception>
#include <ios>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace Cli {

namespace {

// Both front ends save so; the passphrase decides about encryption.
Io::VellumSaveFlags saveFlagsFor(const std::string &password)
{
    const auto flags = Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing;
    return password.empty() ? flags : flags | Io::VellumSaveFlags::Encryption;
}

void printCurrentlyOpen(std::ostream &output, const std::string &path)
{
    output << "file \"" << path << "\" currently open; close first" << std::endl;
}

// An exception with an empty text prints nothing rather than a blank line.
void printMessageOf(std::ostream &output, const std::exception &exception)
{
    if (*exception.what()) {
        output << exception.what() << std::endl;
    }
}

} // namespace

// Callers have to tell two failures apart: an empty answer comes back as the empty string, without
// a confirmation being asked, while a mismatch throws.
std::string InteractiveCli::readPassphrase(bool newPassphrase)
{
    std::string passphrase = readHiddenLine(newPassphrase ? "enter new passphrase: " : "enter passphrase: ");
    if (passphrase.empty()) {
        output() << "you did not enter a passphrase" << std::endl;
        return passphrase;
    }
    if (newPassphrase) {
        std::string confirmation = readHiddenLine("confirm new passphrase: ");
        // The result is kept first so that both typed copies can be wiped before the exception
        // leaves.
        const bool matches = confirmation == passphrase;
        wipeText(confirmation);
        if (!matches) {
            wipeText(passphrase);
            output() << "phrases do not match" << std::endl;
            throw std::runtime_error("confirmation failed");
        }
    }
    return passphrase;
}

// Each round opens the file, asks for the passphrase if the store is encrypted, and loads. The
// question is part of the round, so a mistyped passphrase can be corrected by a retry. The loop
// ends with a loaded tree or, when the user gives up, with a cleared store.
void InteractiveCli::openStoreFile(const std::string &path, bool readOnly)
{
    if (isFileOpen()) {
        printCurrentlyOpen(output(), m_storeFile.path());
        return;
    }
    m_storeFile.setPath(path);
    for (;;) {
        try {
            // Opening comes first, as usesEncryption is asked of the opened file and the
            // passphrase has to be set before load.
            m_storeFile.open(readOnly ? Io::VellumOpenFlags::ReadOnly : Io::VellumOpenFlags::None);
            if (m_storeFile.usesEncryption()) {
                // An empty answer is tried as the empty passphrase.
                m_storeFile.setPassword(readPassphrase(false));
            }
            m_storeFile.load();
            // Reached only when load did not throw, so the shell never stands in a half-read tree.
            m_currentEntry = m_storeFile.rootEntry();
            output() << "file \"" << path << "\" opened" << std::endl;
            break;
        } catch (const Io::ParsingException &exception) {
            output() << "error occured when parsing file \"" << path << '"' << std::endl;
            printMessageOf(output(), exception);
        } catch (const Io::CryptoException &exception) {
            output() << "error occured when decrypting file \"" << path << '"' << std::endl;
            printMessageOf(output(), exception);
        } catch (const std::ios_base::failure &exception) {
            output() << "IO error occured when opening file \"" << path << '"' << std::endl;
            printMessageOf(output(), exception);
        } catch (const std::bad_alloc &) {
            // What was read so far is freed again: the shell goes on, and a retry may fare better.
            output() << "not enough memory to open file \"" << path << '"' << std::endl;
        } catch (const std::exception &exception) {
            // Has to stay the last handler: the first one that fits is taken, and this one also
            // fits the standard exceptions named above it.
            printMessageOf(output(), exception);
        }
        if (!Basalt::askYesOrNo("Retry opening?", Basalt::DefaultAnswer::Yes)) {
            // Without a root entry isFileOpen is false again, so another open or create is
            // accepted.
            m_storeFile.clear();
            m_currentEntry = nullptr;
            break;
        }
        // Closes the file from the failed round before the loop opens it anew; the path set before
        // the loop still applies.
        m_storeFile.close();
    }
    m_modified = false;
}

void InteractiveCli::createStoreFile(const std::string &path)
{
    if (isFileOpen()) {
        printCurrentlyOpen(output(), m_storeFile.path());
        return;
    }
    m_storeFile.setPath(path);
    try {
        m_storeFile.create();
        // The root entry is what makes isFileOpen true, and it gives m_currentEntry something to
        // point at.
        m_storeFile.createRootEntry();
        m_currentEntry = m_storeFile.rootEntry();
        output() << "file \"" << path << "\" created and opened" << std::endl;
    } catch (const std::exception &exception) {
        // One handler serves all failures so that the clearing below is written once; the cast
        // only adds the line for IO errors.
        if (dynamic_cast<const std::ios_base::failure *>(&exception)) {
            output() << "IO error occured when creating file \"" << path << '"' << std::endl;
        }
        printMessageOf(output(), exception);
        m_storeFile.clear();
        m_currentEntry = nullptr;
    }
    m_modified = false;
}

bool InteractiveCli::saveStoreFile()
{
    if (!isFileOpen()) {
        output() << "nothing to save; no file opened or created" << std::endl;
        return false;
    }
    const auto &path = m_storeFile.path();
    try {
        // The passphrase held now decides, so a change or removal since the last save takes effect
        // here.
        m_storeFile.save(saveFlagsFor(m_storeFile.password()));
        output() << "file \"" << path << "\" saved" << std::endl;
        // Reset only after save has returned. Each handler falls through to the common message and
        // false, with m_modified still as it was.
        m_modified = false;
        return true;
    } catch (const Io::ParsingException &exception) {
        output() << "error occured when parsing file \"" << path << '"' << std::endl;
        printMessageOf(output(), exception);
    } catch (const Io::CryptoException &exception) {
        output() << "error occured when encrypting file \"" << path << '"' << std::endl;
        printMessageOf(output(), exception);
    } catch (const std::ios_base::failure &exception) {
        output() << "IO error occured when saving file \"" << path << '"' << std::endl;
        printMessageOf(output(), exception);
    } catch (const std::bad_alloc &) {
        output() << "not enough memory to save file \"" << path << '"' << std::endl;
    } catch (const std::exception &exception) {
        printMessageOf(output(), exception);
    }
    // The store on disk is untouched by a failed save; the tree and the changes stay for another try.
    output() << "file has not been saved; the changes are kept" << std::endl;
    return false;
}

void InteractiveCli::closeStoreFile()
{
    if (!isFileOpen()) {
        output() << "no file was opened" << std::endl;
        return;
    }
    m_storeFile.clear();
    // clear has dropped the tree this pointed into.
    m_currentEntry = nullptr;
    output() << "file closed" << std::endl;
}

void InteractiveCli::changePassphrase()
{
    if (!isFileOpen()) {
        output() << "can not set passphrase; no file opened or created" << std::endl;
        return;
    }
    std::string passphrase;
    try {
        passphrase = readPassphrase(true);
    } catch (const std::runtime_error &) {
        // The mismatch thrown by readPassphrase arrives here; the store still has its old
        // passphrase.
        output() << "passphrase has not changed" << std::endl;
        return;
    }
    if (passphrase.empty()) {
        // An Enter slip must not turn the next save into a store in the clear; that is rmpassphrase's job.
        output() << "passphrase has not changed" << std::endl;
        return;
    }
    m_storeFile.setPassword(std::move(passphrase));
    m_modified = true;
    output() << "passphrase changed; use save to apply" << std::endl;
}

void InteractiveCli::removePassphrase()
{
    if (!isFileOpen()) {
        output() << "nothing to remove; no file opened or created" << std::endl;
        return;
    }
    // Returns before m_modified is set, since nothing would change.
    if (m_storeFile.password().empty()) {
        output() << "nothing to remove; no passphrase present on current file" << std::endl;
        return;
    }
    // With the empty passphrase saveFlagsFor leaves encryption out of the next save.
    m_storeFile.setPassword({});
    m_modified = true;
    output() << "passphrase removed; use save to apply" << std::endl;
}

} // namespace Cli
