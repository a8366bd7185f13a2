#pragma once

#include "storefile/crypto/secretbytes.h"
#include "storefile/vellumflags.h"
#include "support/binaryreader.h"
#include "support/binarywriter.h"
#include "support/nativefilestream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Io {

class NodeEntry;

// One store file: its path and password, the entry tree (owned through the root category), the two
// extended headers kept from the file, the open file stream and the version and features of the file
// as it was last loaded. The stream raises std::ios_base::failure on every failed read, write or seek.
class Vellum
{
public:
    Vellum();
    Vellum(const std::string &path, const std::string &password);
    // Copies everything but the file, which stays closed in the copy; the tree is copied deeply.
    Vellum(const Vellum &other);
    // Takes over the tree and the open file; the source keeps neither (nor the password).
    Vellum(Vellum &&other) noexcept;
    Vellum &operator=(const Vellum &) = delete;
    Vellum &operator=(Vellum &&) = delete;
    ~Vellum();

    const std::string &path() const { return m_path; }
    // Closes the file; a leading "file:" is dropped.
    void setPath(const std::string &path);
    // Whoever assigns through the mutable form must wipe the old value first; setPassword does both.
    std::string &password() { return m_password; }
    const std::string &password() const { return m_password; }
    // Wipes the old password (its spare capacity too) and takes the new one. A string handed over as an
    // rvalue is wiped as well: a short one moved out would still hold its bytes in its own buffer.
    void setPassword(std::string &&password);
    void setPassword(const std::string &password);
    std::string &extendedHeader() { return m_extendedHeader; }
    const std::string &extendedHeader() const { return m_extendedHeader; }
    std::string &encryptedExtendedHeader() { return m_encryptedExtendedHeader; }
    const std::string &encryptedExtendedHeader() const { return m_encryptedExtendedHeader; }
    Basalt::NativeFileStream &fileStream() { return m_fileStream; }
    const Basalt::NativeFileStream &fileStream() const { return m_fileStream; }
    // Version and features of the last loaded file; 0 before any load.
    std::uint32_t version() const { return m_version; }
    VellumSaveFlags saveFlags() const { return m_saveFlags; }
    VellumOpenFlags openFlags() const { return m_openFlags; }

    bool hasRootEntry() const { return m_root != nullptr; }
    NodeEntry *rootEntry() { return m_root.get(); }
    const NodeEntry *rootEntry() const { return m_root.get(); }
    // A root category "accounts" when there is none yet.
    void createRootEntry();
    // Deletes the tree.
    void clearEntries();

    // Opens the existing file, read-only with VellumOpenFlags::ReadOnly. An empty file raises "File is
    // empty." and stays open.
    void open(VellumOpenFlags flags = VellumOpenFlags::None);
    // Makes sure the file exists (created 0600) and opens it; its bytes stay until the first save.
    void create();
    // Replaces the file by the whole store written with flags, keeping its mode, owner and group:
    // atomically where the directory allows, else in place (Basalt::Platform::replaceFile). The old
    // file survives every failure that comes before an in-place write. A missing file is created only
    // with VellumSaveFlags::CreateIfMissing. Only a regular file is a store. Afterwards the file is
    // open for reading and writing.
    void save(VellumSaveFlags flags);
    // Writes the store to the file stream at its current position.
    void write(VellumSaveFlags flags);
    // Reads the store from the start of the file (opening it when needed). The tree is replaced only
    // when everything could be read; version, features and headers are set as far as they were read.
    void load();
    void close();
    // Back to the empty state; version and features of the last load stay.
    void clear();

    // Whether the file's header announces encryption; false for a closed file or another signature.
    bool usesEncryption();
    // The file's size; leaves the read position at the end. 0 when the file is not open.
    std::uint64_t size();
    // The version a save with flags writes.
    std::uint32_t versionAfterSaving(VellumSaveFlags flags) const;

    // Copies the file byte for byte to its path + ".backup" (0600); an empty file gets no backup.
    void createBackup();
    // An HTML table: path, version, features and the tree's counts, with the values the next save
    // with flags would change.
    std::string summary(VellumSaveFlags flags) const;
    // The tree as indented text with every field value in clear; the file is created 0600.
    void exportToTextfile(const std::string &path) const;

private:
    // The whole file as it would be written; every failure of writing happens here.
    SecretBytes fileImage(VellumSaveFlags flags) const;
    void closeAndClearState();

    std::string m_path;
    std::string m_password;
    std::unique_ptr<NodeEntry> m_root;
    std::string m_extendedHeader;
    std::string m_encryptedExtendedHeader;
    Basalt::NativeFileStream m_fileStream;
    Basalt::BinaryReader m_reader;
    Basalt::BinaryWriter m_writer;
    std::uint32_t m_version = 0;
    VellumOpenFlags m_openFlags = VellumOpenFlags::None;
    VellumSaveFlags m_saveFlags = VellumSaveFlags::None;
};

} // namespace Io
