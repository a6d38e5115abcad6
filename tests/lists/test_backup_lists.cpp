/*
 * Tests BackupLists against a file-backed Registry in a temporary tree. They cover how a folder
 * list and a drive letter are stored under each list's registry key, loaded back, and kept in
 * memory. The fixture's Store replaces a subkey's values. Loaded stores values, then returns what
 * a fresh BackupLists reads from them with "C:\Work" as the current directory. The cases cover
 * count parsing, sorted caseless-unique adding, drive case, storing as an erase followed by a
 * write, and registry errors that leave memory untouched.
 */
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/lists/BackupLists.h"
#include "platform/Registry.h"
#include "support/TempTree.h"

using namespace vw;
using platform::Registry;
using platform::RegistryEdit;
using Values = std::map<std::string, std::string>;

namespace {

// The list's parent key; its values live in the "list" subkey, and the tests check the two
// separately, since loading creates the parent but not the subkey.
const std::string kMainKey = "SoftWare\\Pellmoor\\Vaultwick\\MainList";
const std::string kMainListSubkey = kMainKey + "\\list";
// The second list uses a sibling key, so storing it must not touch the main list's subkey.
const std::string kSecondListSubkey = "SoftWare\\Pellmoor\\Vaultwick\\SecondList\\list";

class BackupListsTest : public ::testing::Test {
protected:
    // Deleting the subkey before writing means values left by an earlier case or call do not
    // survive into the next one; all edits go through one Transact call.
    void Store(const std::string& subkey, const Values& values) {
        m_registry.Transact([&](RegistryEdit& edit) {
            edit.DeleteKey(subkey);
            edit.CreateKey(subkey);
            for (const auto& [name, value] : values)
                edit.WriteString(subkey, name, value);
        });
    }

    // Each call starts from a fresh BackupLists, so nothing added earlier in memory mixes with
    // what is loaded.
    std::vector<std::string> Loaded(const Values& stored) {
        Store(kMainListSubkey, stored);
        BackupLists lists(m_registry);
        lists.LoadList("C:\\Work");
        return lists.Choices();
    }

    test::TempTree m_tree;
    // Members are built in declaration order, so m_tree exists before its StateFolder path is used
    // here.
    Registry m_registry{m_tree.StateFolder() + "/registry"};
};

// Values "0".."n-1" holding C:\F0, C:\F1, ... (sorted as their numbers are for n <= 10).
Values Numbered(int n) {
    Values values;
    for (int i = 0; i < n; ++i)
        values[std::to_string(i)] = "C:\\F" + std::to_string(i);
    return values;
}

// Matches what Numbered(n) stores, in the same order, for use as expected choices.
std::vector<std::string> Folders(int n) {
    std::vector<std::string> folders;
    for (int i = 0; i < n; ++i)
        folders.push_back("C:\\F" + std::to_string(i));
    return folders;
}

// Takes the map by value so calls can nest, as in With(With(Numbered(3), "1", ""), "count", "3").
Values With(Values values, const std::string& name, const std::string& value) {
    values[name] = value;
    return values;
}

// With nothing stored, the drive comes from the current directory's first character in lower case
// ("E:\Work\Current" gives 'e').
TEST_F(BackupListsTest, FirstStartLoadsNothingButCreatesTheListKey) {
    BackupLists lists(m_registry);
    lists.LoadList("E:\\Work\\Current");
    EXPECT_TRUE(lists.Choices().empty());
    EXPECT_EQ(lists.Drive(), 'e');
    EXPECT_TRUE(m_registry.KeyExists(kMainKey));
    EXPECT_FALSE(m_registry.KeyExists(kMainListSubkey));
}

TEST_F(BackupListsTest, StoredListComesBackAndHasItsStoredForm) {
    BackupLists lists(m_registry);
    lists.AddFolder("C:\\Documents\\Letters");
    lists.AddFolder("D:\\");
    lists.AddFolder("C:\\archive");
    lists.SetDrive('E');
    lists.StoreList();

    // Values are numbered in caseless sorted order: "C:\archive" comes before
    // "C:\Documents\Letters" because 'a' < 'd' once case is ignored, though byte order would put
    // 'D' (0x44) before 'a' (0x61).
    EXPECT_EQ(
        m_registry.ReadKey(kMainListSubkey),
        (Values{{"drive", "e"}, {"count", "3"}, {"0", "C:\\archive"}, {"1", "C:\\Documents\\Letters"}, {"2", "D:\\"}}));
    BackupLists reloaded(m_registry);
    reloaded.LoadList("C:\\Work");
    EXPECT_EQ(reloaded.Choices(), lists.Choices());
    EXPECT_EQ(reloaded.Drive(), 'e');
}

TEST_F(BackupListsTest, CountDecidesHowManyNumberedValuesAreRead) {
    struct Case {
        const char* what;
        Values stored;
        std::vector<std::string> expected;
    };
    // With no usable count (missing, empty, not a number, or past 32 bits), at most ten values are
    // read. A count of zero or below reads none. "+2" parses as 2. Names must be plain decimals,
    // so "00", "01" and "+1" are skipped and only "2" is found.
    const std::vector<Case> cases = {
        {"count missing: at most ten", Numbered(12), Folders(10)},
        {"count larger than stored: missing values skipped", With(Numbered(2), "count", "5"), Folders(2)},
        {"count smaller than stored", With(Numbered(5), "count", "3"), Folders(3)},
        {"count zero", With(Numbered(3), "count", "0"), {}},
        {"negative count", With(Numbered(3), "count", "-1"), {}},
        {"count not a number: ten", With(Numbered(12), "count", "many"), Folders(10)},
        {"count beyond 32 bits: ten", With(Numbered(12), "count", "99999999999"), Folders(10)},
        {"count with a plus sign", With(Numbered(5), "count", "+2"), Folders(2)},
        {"empty count: ten", With(Numbered(12), "count", ""), Folders(10)},
        {"empty values skipped", With(With(Numbered(3), "1", ""), "count", "3"), {"C:\\F0", "C:\\F2"}},
        {"names that are not plain decimals ignored",
         {{"count", "3"}, {"00", "C:\\zero"}, {"01", "C:\\one"}, {"+1", "C:\\plus"}, {"2", "C:\\two"}},
         {"C:\\two"}},
        {"no duplicate test on load", {{"count", "2"}, {"0", "C:\\Data"}, {"1", "c:\\DATA"}}, {"C:\\Data", "c:\\DATA"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loaded(c.stored), c.expected) << c.what;
}

// Only the values actually stored are walked: a walk over every number up to the count would not end within
// the test's time limit.
TEST_F(BackupListsTest, HugeCountReadsTheStoredValuesUpToIt) {
    // Only names 0, 1, 2 and 2147483646 exist. A count of 2147483647 reaches the last one; a count
    // of 2147483646 stops just before it, since names run from 0 to count - 1.
    const Values stored = With(With(Numbered(3), "2147483646", "C:\\F3"), "count", "2147483647");
    EXPECT_EQ(Loaded(stored), Folders(4));
    EXPECT_EQ(Loaded(With(stored, "count", "2147483646")), Folders(3));
}

// "C:\c" and "C:\a" are in memory and "C:\b" is loaded; the result is the sorted union a, b, c.
TEST_F(BackupListsTest, LoadAppendsToTheListInMemory) {
    Store(kMainListSubkey, {{"count", "1"}, {"0", "C:\\b"}});
    BackupLists lists(m_registry);
    lists.AddFolder("C:\\c");
    lists.AddFolder("C:\\a");
    lists.LoadList("C:\\Work");
    EXPECT_EQ(lists.Choices(), (std::vector<std::string>{"C:\\a", "C:\\b", "C:\\c"}));
}

TEST_F(BackupListsTest, DriveComesFromTheStoreOrTheCurrentDirectory) {
    struct Case {
        const char* what;
        Values stored;
        std::string currentDirectory;
        char expected;
    };
    // A stored drive is lowered and cut to its first character. A missing or empty one falls back
    // to the current directory's first character. An empty current directory leaves the drive that
    // was already set.
    const std::vector<Case> cases = {
        {"stored", {{"drive", "f"}}, "C:\\Work", 'f'},
        {"stored in upper case", {{"drive", "F"}}, "C:\\Work", 'f'},
        {"first character only", {{"drive", "gh"}}, "C:\\Work", 'g'},
        {"missing", {}, "D:\\Work", 'd'},
        {"empty counts as missing", {{"drive", ""}}, "D:\\Work", 'd'},
        {"nothing to go by keeps the drive", {}, "", 'x'},
    };
    for (const Case& c : cases) {
        Store(kMainListSubkey, c.stored);
        BackupLists lists(m_registry);
        // 'x' marks the drive held before loading, so the last case can show that it is kept.
        lists.SetDrive('x');
        lists.LoadList(c.currentDirectory);
        EXPECT_EQ(lists.Drive(), c.expected) << c.what;
    }
}

TEST_F(BackupListsTest, ShorterListLeavesNoStaleValues) {
    BackupLists lists(m_registry);
    for (const char* folder : {"C:\\1", "C:\\2", "C:\\3", "C:\\4", "C:\\5"})
        lists.AddFolder(folder);
    lists.StoreList();
    // Removing index 4 (C:\5) and then index 0 twice (C:\1, then C:\2) leaves C:\3 and C:\4; the
    // second store must drop values 2 to 4 written by the first.
    lists.RemoveAt(4);
    lists.RemoveAt(0);
    lists.RemoveAt(0);
    lists.StoreList();
    EXPECT_EQ(m_registry.ReadKey(kMainListSubkey),
              (Values{{"drive", "c"}, {"count", "2"}, {"0", "C:\\3"}, {"1", "C:\\4"}}));
}

TEST_F(BackupListsTest, EraseAndWriteAreTheTwoHalvesOfAStore) {
    BackupLists lists(m_registry);
    lists.AddFolder("C:\\1");
    lists.AddFolder("C:\\2");
    // WriteStoredList writes without clearing, so after index 1 is removed the old value "1" still
    // holds C:\2.
    lists.WriteStoredList();
    lists.RemoveAt(1);
    lists.WriteStoredList(); // without the erase, the earlier "1" stays
    EXPECT_EQ(m_registry.ReadString(kMainListSubkey, "1"), "C:\\2");
    // EraseStoredList removes only the list subkey and keeps its parent; a second call on the
    // missing subkey must not throw.
    lists.EraseStoredList();
    EXPECT_FALSE(m_registry.KeyExists(kMainListSubkey));
    EXPECT_TRUE(m_registry.KeyExists(kMainKey));
    lists.EraseStoredList(); // a missing subkey is fine
}

TEST_F(BackupListsTest, EachListHasItsOwnKey) {
    BackupLists lists(m_registry);
    // SetListMode chooses which list's key later stores and loads use.
    lists.SetListMode(vw::kSecondList);
    lists.AddFolder("C:\\Second");
    lists.StoreList();
    EXPECT_EQ(m_registry.ReadString(kSecondListSubkey, "0"), "C:\\Second");
    EXPECT_FALSE(m_registry.KeyExists(kMainListSubkey));
    EXPECT_EQ(ListKeyOf(vw::kMainList), kMainKey);
    EXPECT_EQ(KindWordOf(vw::kMainList), "Main");
    EXPECT_EQ(KindWordOf(vw::kSecondList), "Second");
}

TEST_F(BackupListsTest, AddFolderRefusesAnyCaseDuplicateAndKeepsTheOrder) {
    BackupLists lists(m_registry);
    // AddFolder returns the sorted position where the folder lands. "C:\A" goes before "C:\b", so
    // it gets 0. Caseless duplicates and the empty string give nullopt. "C:\" is a prefix of every
    // other entry, so it sorts first.
    EXPECT_EQ(lists.AddFolder("C:\\b"), 0u);
    EXPECT_EQ(lists.AddFolder("C:\\A"), 0u);
    EXPECT_EQ(lists.AddFolder("C:\\c"), 2u);
    EXPECT_EQ(lists.AddFolder("C:\\B"), std::nullopt);
    EXPECT_EQ(lists.AddFolder("c:\\a"), std::nullopt);
    EXPECT_EQ(lists.AddFolder(""), std::nullopt);
    EXPECT_EQ(lists.AddFolder("C:\\"), 0u);
    EXPECT_EQ(lists.Choices(), (std::vector<std::string>{"C:\\", "C:\\A", "C:\\b", "C:\\c"}));
}

TEST_F(BackupListsTest, RemoveWithoutAValidSelectionChangesNothing) {
    BackupLists lists(m_registry);
    lists.AddFolder("C:\\a");
    lists.AddFolder("C:\\b");
    // Both nullopt and index 2, one past the end of a two-item list, are ignored.
    lists.RemoveAt(std::nullopt);
    lists.RemoveAt(2);
    EXPECT_EQ(lists.Choices().size(), 2u);
    lists.RemoveAt(0);
    EXPECT_EQ(lists.Choices(), std::vector<std::string>{"C:\\b"});
}

TEST_F(BackupListsTest, DriveIsKeptInLowerCase) {
    BackupLists lists(m_registry);
    EXPECT_TRUE(lists.SetDrive('E'));
    EXPECT_EQ(lists.Drive(), 'e');
    // SetDrive reports whether the stored letter changed; 'e' after 'E' is no change because the
    // letter is kept lowered.
    EXPECT_FALSE(lists.SetDrive('e'));
}

TEST_F(BackupListsTest, RegistryFailureLeavesTheListInMemory) {
    // Overwriting the registry file with plain text makes every registry access throw
    // RegistryError.
    std::ofstream(m_registry.File(), std::ios::trunc) << "not a registry\n";
    BackupLists lists(m_registry);
    lists.AddFolder("C:\\kept");
    lists.SetDrive('e');
    EXPECT_THROW(lists.LoadList("D:\\"), platform::RegistryError);
    EXPECT_THROW(lists.StoreList(), platform::RegistryError);
    // The folder added and the drive set before the failed load and store are still there
    // afterwards.
    EXPECT_EQ(lists.Choices(), std::vector<std::string>{"C:\\kept"});
    EXPECT_EQ(lists.Drive(), 'e');
}

} // namespace
