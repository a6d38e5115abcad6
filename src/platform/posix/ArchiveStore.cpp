#include "platform/posix/ArchiveStore.h"

#include <filesystem>
#include <sqlite3.h>

namespace vw::platform {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS backed_up ("
                                " device INTEGER NOT NULL, inode INTEGER NOT NULL,"
                                " size INTEGER NOT NULL, modified INTEGER NOT NULL, changed INTEGER NOT NULL,"
                                " PRIMARY KEY (device, inode)) WITHOUT ROWID";

std::int64_t AsColumn(std::uint64_t value) {
    return static_cast<std::int64_t>(value);
}

} // namespace

ArchiveStore::ArchiveStore(std::string nativeFile) : m_file(std::move(nativeFile)) {}

ArchiveStore::~ArchiveStore() {
    Commit();
    Close();
}

bool ArchiveStore::Open() {
    if (m_db)
        return true;
    if (m_failed)
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_file).parent_path(), ignored);
    if (TryOpen())
        return true;
    // A damaged store (a power cut while unsynced, say) is only a set of marks: start afresh, and the next
    // run copies every file once.
    const int error = m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN;
    Close();
    if (error == SQLITE_CORRUPT || error == SQLITE_NOTADB) {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(m_file + suffix, ignored);
        if (TryOpen())
            return true;
        Close();
    }
    // A store we cannot use makes every file read as changed: the safe direction, everything is copied.
    m_failed = true;
    return false;
}

// Not synced: a sync would flush every file the run has copied along with it (one journal on ext4), and a
// store lost to a power cut only means a full copy. Order is kept, so a killed run never gains a mark.
bool ArchiveStore::TryOpen() {
    return sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
           sqlite3_busy_timeout(m_db, 10000) == SQLITE_OK &&
           sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "SELECT device, inode, size, modified, changed FROM backed_up", -1, &m_lookup,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO backed_up VALUES (?1, ?2, ?3, ?4, ?5)", -1, &m_upsert,
                              nullptr) == SQLITE_OK;
}

void ArchiveStore::Close() {
    sqlite3_finalize(m_lookup);
    sqlite3_finalize(m_upsert);
    sqlite3_close(m_db);
    m_lookup = m_upsert = nullptr;
    m_db = nullptr;
}

bool ArchiveStore::LoadMarks() {
    if (m_loaded)
        return true;
    if (!Open())
        return false;
    sqlite3_reset(m_lookup);
    int step;
    while ((step = sqlite3_step(m_lookup)) == SQLITE_ROW) {
        const FileKey key{static_cast<std::uint64_t>(sqlite3_column_int64(m_lookup, 0)),
                          static_cast<std::uint64_t>(sqlite3_column_int64(m_lookup, 1))};
        m_marks[key] = {sqlite3_column_int64(m_lookup, 2), sqlite3_column_int64(m_lookup, 3),
                        sqlite3_column_int64(m_lookup, 4)};
    }
    sqlite3_reset(m_lookup);
    m_loaded = step == SQLITE_DONE;
    if (!m_loaded)
        m_marks.clear();
    return m_loaded;
}

bool ArchiveStore::IsArchiveSet(const FileStamp& now) {
    if (!LoadMarks())
        return true;
    const auto found = m_marks.find({now.device, now.inode});
    return found == m_marks.end() || found->second.size != now.size || found->second.modifiedNs != now.modifiedNs ||
           found->second.changedNs != now.changedNs;
}

bool ArchiveStore::Record(const FileStamp& seen) {
    if (!Open())
        return false;
    // Records gather in one transaction until Commit(): a run killed before that loses only the marks, so
    // those files are copied again, never skipped.
    if (!m_inBatch) {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        m_inBatch = true;
    }
    sqlite3_reset(m_upsert);
    sqlite3_bind_int64(m_upsert, 1, AsColumn(seen.device));
    sqlite3_bind_int64(m_upsert, 2, AsColumn(seen.inode));
    sqlite3_bind_int64(m_upsert, 3, seen.size);
    sqlite3_bind_int64(m_upsert, 4, seen.modifiedNs);
    sqlite3_bind_int64(m_upsert, 5, seen.changedNs);
    const bool stored = sqlite3_step(m_upsert) == SQLITE_DONE;
    sqlite3_reset(m_upsert);
    if (stored && m_loaded)
        m_marks[{seen.device, seen.inode}] = {seen.size, seen.modifiedNs, seen.changedNs};
    return stored;
}

void ArchiveStore::Commit() {
    if (!m_inBatch)
        return;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inBatch = false;
}

} // namespace vw::platform
