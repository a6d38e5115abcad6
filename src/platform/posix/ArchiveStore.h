#pragma once
// The archive attribute for file systems that keep none: a per-user SQLite store of the file states that
// were backed up. A file's attribute reads as set whenever no record matches it as it is now.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Platform.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vw::platform {

class ArchiveStore {
public:
    explicit ArchiveStore(std::string nativeFile); // opened on first use
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    bool IsArchiveSet(const FileStamp& now);
    // Remembers `seen` as backed up. Records reach the store in batches; Commit() ends the batch.
    bool Record(const FileStamp& seen);
    void Commit();

private:
    bool Open();
    bool TryOpen();
    bool LoadMarks();

    struct FileKey {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const FileKey&) const = default;
    };
    struct FileKeyHash {
        std::size_t operator()(const FileKey& key) const { return key.inode * 0x9E3779B97F4A7C15ull ^ key.device; }
    };
    struct FileState {
        std::int64_t size;
        std::int64_t modifiedNs;
        std::int64_t changedNs;
    };
    void Close();

    std::string m_file;
    sqlite3* m_db = nullptr;
    // Every mark, read with one scan on first use: far cheaper than an indexed lookup per file.
    std::unordered_map<FileKey, FileState, FileKeyHash> m_marks;
    bool m_loaded = false;
    sqlite3_stmt* m_lookup = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_failed = false;
    bool m_inBatch = false;
};

} // namespace vw::platform
