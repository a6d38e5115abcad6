/*
 * Exercises the platform's directory listing, entry attributes, archive bit, file size, copying
 * and folder and file creation, all through Windows-form paths such as "C:\\top" that the test
 * platform maps onto a temporary tree. The fixture builds one folder holding a subfolder, a
 * five-byte file, a dot file, a file without owner write, and three symbolic links: to the parent,
 * to the file and to nothing. List indexes a listing by name so tests can pick entries. Checks
 * that root would pass anyway run in an unprivileged child, after LetOthersIn opens the path down
 * to the tree, and are judged by its exit code.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/PosixPlatform.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace vw::platform {
namespace {

using test::TempTree;

class EnumerationTest : public ::testing::Test {
protected:
    // m_tree is declared before m_platform, so it is built first and the platform factory receives
    // a finished tree.
    EnumerationTest() : m_platform(test::MakeTestPlatform(m_tree)) {
        m_tree.MakeFolder("top/dir");
        m_tree.MakeFile("top/file.txt", "12345");
        m_tree.MakeFile("top/.hidden", "x");
        m_tree.MakeFile("top/locked", "abc");
        // Taking away only the owner's write bit is what the listing must report as isReadOnly.
        fs::permissions(m_tree.Path("top/locked"), fs::perms::owner_write, fs::perm_options::remove);
        // "up" would loop if followed, "link.txt" resolves to a real file and "dangling" resolves
        // to nothing, which covers the three outcomes of following a link.
        fs::create_symlink("..", m_tree.Path("top/up"));
        fs::create_symlink("file.txt", m_tree.Path("top/link.txt"));
        fs::create_symlink("nowhere", m_tree.Path("top/dangling"));
    }

    // The unprivileged user of a forked child must reach the tree whatever the umask was.
    void LetOthersIn() {
        // Every folder on the way needs others_exec so the child can reach the tree, and
        // others_read so it can list the folders.
        for (const fs::path& folder :
             {fs::path(m_tree.Root()).parent_path(), fs::path(m_tree.Root()), fs::path(m_tree.Path("top"))})
            fs::permissions(folder, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
        // The unprivileged child in the size test must still read this file and get 5.
        fs::permissions(m_tree.Path("top/file.txt"), fs::perms::others_read, fs::perm_options::add);
    }

    // A std::map orders names byte-wise, so ".hidden" comes first; emplace keeps the first entry
    // if a name repeats.
    std::map<std::string, DirectoryEntry> List(const std::string& folder, EntryDetail detail) {
        std::map<std::string, DirectoryEntry> byName;
        for (DirectoryEntry& entry : m_platform->ListDirectory(folder, detail))
            byName.emplace(entry.name, std::move(entry));
        return byName;
    }

    TempTree m_tree;
    std::unique_ptr<Platform> m_platform;
};

TEST_F(EnumerationTest, ListsNamesAndTypesWithoutFollowingLinks) {
    // Runs at both detail levels, so links stay unfollowed whether or not attributes are fetched.
    for (EntryDetail detail : {EntryDetail::NamesAndTypes, EntryDetail::WithAttributes}) {
        const auto entries = List("C:\\top", detail);
        std::string names;
        for (const auto& [name, entry] : entries)
            names += name + " ";
        EXPECT_EQ(names, ".hidden dangling dir file.txt link.txt locked up ");
        EXPECT_TRUE(entries.at("dir").isDirectory);
        EXPECT_FALSE(entries.at("dir").isSymlink);
        EXPECT_FALSE(entries.at("up").isDirectory); // a link to the parent: following it would loop
        EXPECT_TRUE(entries.at("up").isSymlink);
        EXPECT_FALSE(entries.at("file.txt").isDirectory || entries.at("file.txt").isSymlink);
        EXPECT_TRUE(entries.at("link.txt").isSymlink);
    }
}

TEST_F(EnumerationTest, AttributesFollowTheUnixConventions) {
    const auto entries = List("C:\\top", EntryDetail::WithAttributes);
    EXPECT_TRUE(entries.at(".hidden").isHidden);
    EXPECT_FALSE(entries.at("file.txt").isHidden);
    EXPECT_TRUE(entries.at("locked").isReadOnly);
    EXPECT_FALSE(entries.at("file.txt").isReadOnly);
    EXPECT_EQ(entries.at("file.txt").size, 5);
    EXPECT_EQ(entries.at("locked").size, 3);

    // A link to a file stands for the file: its contents are what a backup copies.
    const DirectoryEntry& link = entries.at("link.txt");
    EXPECT_EQ(link.size, 5);
    EXPECT_EQ(link.stamp, entries.at("file.txt").stamp);
    EXPECT_FALSE(link.isDirectory);
    // A link to a folder and a link to nothing both give -1, the same as a folder.
    EXPECT_EQ(entries.at("up").size, -1);
    EXPECT_EQ(entries.at("dangling").size, -1);

    // EntryOf looks up a single path and must agree with the listing; a missing path gives an
    // empty optional rather than an error.
    const auto entry = m_platform->EntryOf("C:\\top\\file.txt");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "file.txt");
    EXPECT_EQ(entry->stamp, entries.at("file.txt").stamp);
    // EntryOf also leaves links unfollowed when it sets isSymlink.
    EXPECT_TRUE(m_platform->EntryOf("C:\\top\\up")->isSymlink);
    EXPECT_FALSE(m_platform->EntryOf("C:\\top\\missing").has_value());
}

TEST_F(EnumerationTest, ArchiveAttributeClearsUntilTheFileChanges) {
    // The stamp read here is passed to ClearArchive, so the clearing applies to the file as it
    // stood at that moment.
    const auto before = m_platform->EntryOf("C:\\top\\file.txt");
    ASSERT_TRUE(before.has_value());
    EXPECT_TRUE(before->isArchive);
    EXPECT_TRUE(m_platform->ClearArchive("C:\\top\\file.txt", before->stamp));
    // The clear is read back only after CommitArchive; rewriting the file afterwards must make
    // isArchive true again.
    m_platform->CommitArchive();
    EXPECT_FALSE(m_platform->EntryOf("C:\\top\\file.txt")->isArchive);
    m_tree.MakeFile("top/file.txt", "changed");
    EXPECT_TRUE(m_platform->EntryOf("C:\\top\\file.txt")->isArchive);
}

TEST_F(EnumerationTest, AFolderThatCannotBeReadListsNothing) {
    m_tree.MakeFile("closed/inside", "x");
    // Mode none: only root could still list it, which is why the check runs in a child.
    fs::permissions(m_tree.Path("closed"), fs::perms::none);
    LetOthersIn();
    // As another user (root reads everything), next to a folder that user may read.
    const int outcome = test::RunAsUnprivilegedChild([this] {
        const bool closedIsEmpty = m_platform->ListDirectory("C:\\closed", EntryDetail::NamesAndTypes).empty();
        // Seven is the full listing of top, the same seven names expected in the first test.
        const bool openIsListed = m_platform->ListDirectory("C:\\top", EntryDetail::NamesAndTypes).size() == 7;
        return closedIsEmpty && openIsListed ? 0 : 1;
    });
    EXPECT_EQ(outcome, 0);
    // A missing folder and a drive with no mapping both list as empty rather than failing.
    EXPECT_TRUE(m_platform->ListDirectory("C:\\missing", EntryDetail::NamesAndTypes).empty());
    EXPECT_TRUE(m_platform->ListDirectory("Q:\\", EntryDetail::NamesAndTypes).empty());
}

TEST_F(EnumerationTest, FileSizeIsMinusOneForAnythingButAReadableFile) {
    m_tree.MakeFile("empty");
    m_tree.MakeFile("secret", "hidden contents");
    // Owner-read only, so the owner still sees its size while the unprivileged child must get -1.
    fs::permissions(m_tree.Path("secret"), fs::perms::owner_read);
    LetOthersIn();
    // The empty file must give 0, not -1. The link gives the size of its target; folders, missing
    // paths, dangling links, unmapped drives and the empty path all give -1.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"C:\\top\\file.txt", 5}, {"C:\\empty", 0},          {"C:\\top\\link.txt", 5}, {"C:\\top\\dir", -1},
        {"C:\\top\\missing", -1}, {"C:\\top\\dangling", -1}, {"Q:\\file", -1},         {"", -1},
    };
    for (const auto& [path, size] : cases)
        EXPECT_EQ(m_platform->FileSize(path), size) << path;
    EXPECT_EQ(test::RunAsUnprivilegedChild([this] {
                  return m_platform->FileSize("C:\\secret") == -1 && m_platform->FileSize("C:\\top\\file.txt") == 5 ? 0
                                                                                                                    : 1;
              }),
              0);
}

TEST_F(EnumerationTest, CreatesAndRemovesFoldersAndFiles) {
    // CreateDirectory makes no parents, so it fails while "new" is missing.
    EXPECT_FALSE(m_platform->CreateDirectory("C:\\new\\deep"));
    // CreateDirectoryTree makes every level, accepts a trailing backslash and, on the next line,
    // succeeds when the tree already exists.
    EXPECT_TRUE(m_platform->CreateDirectoryTree("C:\\new\\deep\\er\\"));
    EXPECT_TRUE(m_platform->CreateDirectoryTree("C:\\new\\deep"));
    EXPECT_TRUE(fs::is_directory(m_tree.Path("new/deep/er")));
    EXPECT_FALSE(m_platform->CreateDirectory("C:\\new"));
    // A folder that still has content is not removed.
    EXPECT_FALSE(m_platform->RemoveDirectory("C:\\new"));
    EXPECT_TRUE(m_platform->RemoveDirectory("C:\\new\\deep\\er"));
    EXPECT_FALSE(m_tree.Exists("new/deep/er"));

    // An existing file is cut to zero bytes.
    EXPECT_TRUE(m_platform->CreateEmptyFile("C:\\top\\file.txt"));
    EXPECT_EQ(m_platform->FileSize("C:\\top\\file.txt"), 0);
    EXPECT_TRUE(m_platform->WriteWholeFile("C:\\note", "line 1\r\nline 2\r\n"));
    // The text is 16 bytes (6 + 2 + 6 + 2), so a limit of 16 reads all of it and a limit of 15
    // yields nothing rather than a shortened text.
    EXPECT_EQ(m_platform->ReadWholeFile("C:\\note", 16), "line 1\r\nline 2\r\n");
    EXPECT_FALSE(m_platform->ReadWholeFile("C:\\note", 15).has_value());
    EXPECT_FALSE(m_platform->ReadWholeFile("C:\\top\\dir", 100).has_value());
    EXPECT_TRUE(m_platform->RemoveFile("C:\\note"));
    EXPECT_FALSE(m_platform->RemoveFile("C:\\note"));
    EXPECT_FALSE(m_platform->WriteWholeFile("Q:\\note", "x"));
}

TEST_F(EnumerationTest, ClearAttributesMakesTheOwnerAbleToWriteAndNothingMore) {
    // Mode 0440 before the call; afterwards it must be 0640, so only owner write is added.
    fs::permissions(m_tree.Path("top/locked"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(m_platform->ClearAttributes("C:\\top\\locked"));
    EXPECT_EQ(fs::status(m_tree.Path("top/locked")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(m_platform->EntryOf("C:\\top\\locked")->isReadOnly);
    EXPECT_FALSE(m_platform->ClearAttributes("C:\\top\\missing"));
}

TEST_F(EnumerationTest, CopiesByWindowsFormPath) {
    EXPECT_EQ(
        m_platform->CopyFile("C:\\top\\file.txt", "C:\\copy.txt", CopyMode::ReplaceWhenComplete, [] { return true; }),
        CopyOutcome::Copied);
    EXPECT_EQ(m_tree.ReadFile("copy.txt"), "12345");
    // A source on an unmapped drive and a destination on an unmapped drive report different
    // outcomes, so a caller can tell which side failed.
    EXPECT_EQ(m_platform->CopyFile("Q:\\file.txt", "C:\\copy.txt", CopyMode::WriteInPlace, [] { return true; }),
              CopyOutcome::SourceFailed);
    EXPECT_EQ(m_platform->CopyFile("C:\\top\\file.txt", "Q:\\copy.txt", CopyMode::WriteInPlace, [] { return true; }),
              CopyOutcome::DestinationFailed);
}

} // namespace
} // namespace vw::platform
