/*
 * Tests CollectFolders, which expands chosen folders into a FolderSet of themselves and every
 * folder below them, and FolderSet's caseless ordering. The walk is breadth-first through the
 * installed platform and records each folder it walks in a queue. The fixture builds a small tree
 * on drive C:, wraps the real test platform in UnreadablePlatform, and installs that wrapper while
 * the fixture lives. Collect passes a pump callback that counts its calls and returns false once
 * the count passes m_stopAfter, which stops the walk.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/lists/BackupLists.h"
#include "support/ForwardingPlatform.h"
#include "support/TempTree.h"

using namespace vw;
namespace fs = std::filesystem;

namespace {

// The real platform, except for folders the test declares unreadable: those list nothing, as a folder without
// read permission does for a user who is not root.
class UnreadablePlatform : public test::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    // Folders are matched by the exact Windows-style text the walk passes in, such as "C:\A\B".
    std::vector<platform::DirectoryEntry> ListDirectory(const std::string& folder,
                                                        platform::EntryDetail detail) override {
        if (unreadable.count(folder) != 0)
            return {};
        return Inner()->ListDirectory(folder, detail);
    }
    std::set<std::string> unreadable;
};

class CollectFoldersTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the real platform, then the wrapper forwarding to
    // it, then the scope that installs the wrapper. A/file.txt checks that files are not
    // collected.
    CollectFoldersTest() : m_real(test::MakeTestPlatform(m_tree)), m_platform(m_real.get()), m_installed(m_platform) {
        for (const char* folder : {"A/B/C", "A/B/E", "A/D", "A/.hidden/inner", "Other"})
            m_tree.MakeFolder(folder);
        m_tree.MakeFile("A/file.txt", "not a folder");
    }

    std::vector<std::string> Collect(const std::vector<std::string>& choices) {
        FolderSet set;
        // The pump returns true until its call count exceeds m_stopAfter, so a stopAfter of 3
        // allows exactly three pumps.
        CollectFolders(choices, m_queue, set, [this] {
            ++m_pumps;
            return m_pumps <= m_stopAfter;
        });
        return {set.begin(), set.end()};
    }

    test::TempTree m_tree;
    std::unique_ptr<platform::Platform> m_real;
    UnreadablePlatform m_platform;
    test::ScopedPlatform m_installed;
    std::vector<std::string> m_queue;
    int m_pumps = 0;
    // Large enough that no test here reaches it, so the walk runs to the end unless a case lowers
    // it.
    int m_stopAfter = 1 << 30;
};

// Expected in the set's caseless order, where '.' (0x2E) sorts before any letter.
const std::vector<std::string> kTreeOfA = {
    "C:\\A", "C:\\A\\.hidden", "C:\\A\\.hidden\\inner", "C:\\A\\B", "C:\\A\\B\\C", "C:\\A\\B\\E", "C:\\A\\D"};

TEST_F(CollectFoldersTest, NestedChoicesGiveEachFolderOnceHiddenOnesIncluded) {
    EXPECT_EQ(Collect({"C:\\A", "C:\\A\\B"}), kTreeOfA);
}

TEST_F(CollectFoldersTest, DriveRootGetsNoDoubledBackslash) {
    const std::vector<std::string> folders = Collect({"C:\\"});
    EXPECT_EQ(folders.front(), "C:\\");
    // The result follows FolderSet's caseless order, so binary_search needs the same CaselessLess
    // comparison.
    EXPECT_TRUE(std::binary_search(folders.begin(), folders.end(), "C:\\Other", CaselessLess()));
    EXPECT_TRUE(std::binary_search(folders.begin(), folders.end(), "C:\\A\\B\\C", CaselessLess()));
    for (const std::string& folder : folders)
        EXPECT_EQ(folder.find("\\\\"), std::string::npos) << folder;
}

TEST_F(CollectFoldersTest, MissingChosenFolderStaysWithoutSubfolders) {
    // A chosen folder that does not exist is still kept, only with nothing below it.
    EXPECT_EQ(Collect({"C:\\Gone", "C:\\Other"}), (std::vector<std::string>{"C:\\Gone", "C:\\Other"}));
}

TEST_F(CollectFoldersTest, LinksAreNotFollowedSoALinkToTheParentCannotLoop) {
    // "up" points back to A, and "elsewhere" points to Other; neither link nor anything behind it
    // shows up in the result.
    fs::create_directory_symlink("..", m_tree.Path("A/B/up"));
    fs::create_directory_symlink(m_tree.Path("Other"), m_tree.Path("A/elsewhere"));
    EXPECT_EQ(Collect({"C:\\A"}), kTreeOfA);
}

TEST_F(CollectFoldersTest, UnreadableFolderGivesNothingBelowIt) {
    m_platform.unreadable.insert("C:\\A\\B");
    // B itself is kept because its parent lists it, but its children C and E never appear.
    EXPECT_EQ(Collect({"C:\\A"}),
              (std::vector<std::string>{"C:\\A", "C:\\A\\.hidden", "C:\\A\\.hidden\\inner", "C:\\A\\B", "C:\\A\\D"}));
}

TEST_F(CollectFoldersTest, QueueIsBreadthFirstWithSiblingsInOrder) {
    Collect({"C:\\A"});
    ASSERT_EQ(m_queue.size(), kTreeOfA.size());
    // Each folder's subfolders follow in the set's order, as Windows lists them.
    EXPECT_EQ(std::vector<std::string>(m_queue.begin(), m_queue.begin() + 4),
              (std::vector<std::string>{"C:\\A", "C:\\A\\.hidden", "C:\\A\\B", "C:\\A\\D"}));
    // Depth is the backslash count, so a queue with depths that never decrease shows the walk is
    // breadth-first.
    const auto depth = [](const std::string& path) { return std::count(path.begin(), path.end(), '\\'); };
    EXPECT_TRUE(std::is_sorted(m_queue.begin(), m_queue.end(),
                               [&](const std::string& a, const std::string& b) { return depth(a) < depth(b); }));
}

// Every walked folder costs a pump before it is listed, each listed entry costs one, and each
// merge into the set costs one.
TEST_F(CollectFoldersTest, PumpRunsBeforeEveryChoiceFolderEntryAndMerge) {
    m_tree.MakeFolder("Small/One");
    m_tree.MakeFolder("Small/Two");
    m_tree.MakeFile("Small/file.txt");
    Collect({"C:\\Small"});
    // 1 chosen folder, 3 folders walked, 3 entries listed (two folders and a file), 3 folders merged.
    EXPECT_EQ(m_pumps, 1 + 3 + 3 + 3);
}

TEST_F(CollectFoldersTest, StopEndsTheWalkAndMergesNothingMore) {
    struct Case {
        const char* what;
        int stopAfter;
        std::vector<std::string> expected;
    };
    // Other has no entries: choice, walk, merge = 3 pumps; A follows.
    const std::vector<Case> cases = {
        {"before anything", 0, {}},
        {"while walking the first tree", 2, {}},
        {"after the first tree", 3, {"C:\\Other"}},
        {"while walking the second tree", 8, {"C:\\Other"}},
    };
    // With a stopAfter of 3, Other's three pumps pass and the fourth, for A's choice, fails. A
    // stop inside a tree drops that tree's partial results.
    for (const Case& c : cases) {
        m_pumps = 0;
        m_stopAfter = c.stopAfter;
        EXPECT_EQ(Collect({"C:\\Other", "C:\\A"}), c.expected) << c.what;
    }
}

TEST(FolderSetTest, OrderIgnoresCaseAndKeepsEachExactText) {
    FolderSet set;
    // The exact duplicate "C:\A" is kept once, but "C:\A" and "C:\a" both stay: order ignores
    // case, and ties fall back to the exact text, with upper case first. "C:\A B" precedes
    // "C:\A\B" since a space (0x20) is below a backslash (0x5C), and non-ASCII bytes sort after
    // ASCII letters.
    for (const char* folder : {"C:\\b", "C:\\A", "C:\\a", "C:\\A", "C:\\A\\B", "C:\\A B", "C:\\Été", "C:\\z"})
        set.insert(folder);
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()),
              (std::vector<std::string>{"C:\\A", "C:\\a", "C:\\A B", "C:\\A\\B", "C:\\b", "C:\\z", "C:\\Été"}));
}

TEST(FolderSetTest, CaselessComparisonFoldsAsciiLettersOnly) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    // Pairs such as '[' and '{' or '_' and 0x7F differ by 0x20 just as case does, yet they are not
    // letters and must not be folded, and neither must É and é.
    const std::vector<Case> cases = {
        {"C:\\Data", "c:\\DATA", true},
        {"C:\\Data", "C:\\Data ", false},
        {"C:\\É", "C:\\é", false},
        {"[", "{", false},
        {"", "", true},
        {"C:\\_", "C:\\\x7F", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualCaseless(c.a, c.b), c.equal) << c.a << " " << c.b;
        // CompareCaseless is zero only for identical text, and swapping its arguments flips its
        // sign; both are needed for FolderSet to keep case variants apart in a stable order.
        EXPECT_EQ(CompareCaseless(c.a, c.b) == 0, c.a == c.b) << c.a << " " << c.b;
        EXPECT_EQ(CompareCaseless(c.a, c.b), -CompareCaseless(c.b, c.a)) << c.a << " " << c.b;
    }
}

} // namespace
