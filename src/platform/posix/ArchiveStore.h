#pragma once
// The archive attribute for file systems that keep none: a per-user SQLite store of the file states that
// were backed up. A file's attribute reads as set whenever no record matches it as it is now.

#include <memory>
#include <string>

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
    void Close();

    std::string m_file;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_lookup = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_failed = false;
    bool m_inBatch = false;
};

} // namespace vw::platform
