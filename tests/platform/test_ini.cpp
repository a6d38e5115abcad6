/*
 * Tests IniFile against a file in the temporary state folder. Reads follow private-profile lookup:
 * any case, trimmed blanks, first match wins, values cut at 2047 bytes. Writes change only the
 * line they concern, keep the file's line ending and mode, and when refused throw IniWriteError
 * naming the file. A file over the size limit is read but never rewritten, random bytes survive a
 * write, and two processes writing at once lose nothing. Table-driven cases carry their own names
 * into failure messages.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;
using vw::platform::IniFile;
using vw::platform::IniWriteError;

namespace {

// The message a refused write must carry, or a description of what happened instead.
std::string RefusalOf(IniFile& ini) {
    // Tells three outcomes apart: the expected refusal, an unexpected exception, and a write that
    // went through.
    try {
        ini.WriteString("Software", "Vaultwick", "");
    } catch (const IniWriteError& error) {
        return error.what();
    } catch (...) {
        return "another exception";
    }
    return "no exception";
}

class IniFileTest : public ::testing::Test {
protected:
    std::string File() const { return m_tree.StateFolder() + "/Pellmoor.ini"; }
    // The second argument is the name shown in error messages, as the refusal text shows; each
    // call makes a fresh object, so every read sees the file as it is now.
    IniFile Ini() const { return IniFile(File(), "Pellmoor.ini"); }

    vw::test::TempTree m_tree;
};

struct ReadCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::string expected;
};

TEST_F(IniFileTest, ReadsFollowPrivateProfileRules) {
    // Section and key match in any case, blanks are trimmed and surrounding quotes removed (inner
    // spaces stay), the first section and key win, the value splits at the first '=', and a
    // 3000-byte value comes back as its first 2047 bytes.
    const std::vector<ReadCase> cases = {
        {"exact", "[Software.Vaultwick]\r\nVersion=2.0.3\r\n", "Software.Vaultwick", "Version", "2.0.3"},
        {"any case", "[SOFTWARE.vaultwick]\nversion=1\n", "Software.Vaultwick", "VERSION", "1"},
        {"blanks around", "  [ S ]  \n  k  =  a value  \n", "S", "k", "a value"},
        {"quotes removed", "[S]\nk=\"quoted \"\n", "S", "k", "quoted "},
        {"missing key", "[S]\nother=1\n", "S", "k", "fallback"},
        {"key of another section", "[T]\nk=1\n[S]\n", "S", "k", "fallback"},
        {"key before any section", "k=1\n[S]\n", "S", "k", "fallback"},
        {"first section wins", "[S]\nk=first\n[s]\nk=second\n", "S", "k", "first"},
        {"first key wins", "[S]\nK=first\nk=second\n", "S", "k", "first"},
        {"line without equals", "[S]\nk\nk=real\n", "S", "k", "real"},
        {"value with equals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"no final line end", "[S]\nk=last", "S", "k", "last"},
        {"empty value", "[S]\nk=\n", "S", "k", ""},
        {"cut at 2047", "[S]\nk=" + std::string(3000, 'x') + "\n", "S", "k", std::string(2047, 'x')},
    };
    for (const ReadCase& c : cases) {
        // Each case replaces the whole file before it reads.
        vw::test::WriteFileBytes(File(), c.text);
        EXPECT_EQ(Ini().ReadString(c.section, c.key, "fallback"), c.expected) << c.what;
    }
}

TEST_F(IniFileTest, MissingFileReadsAsFallback) {
    EXPECT_FALSE(Ini().Exists());
    EXPECT_EQ(Ini().ReadString("S", "k", "fallback"), "fallback");
    EXPECT_FALSE(Ini().Exists()) << "a read must not create the file";
}

struct WriteCase {
    const char* what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST_F(IniFileTest, WriteTouchesOnlyItsOwnLine) {
    // A new file gets CRLF. A replaced line keeps the stored key spelling "K" but loses its
    // blanks. An appended key goes after the section's last line and before the blank line. CR and
    // LF in a value each become a space.
    const std::vector<WriteCase> cases = {
        {"new file gets CRLF", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"replace in place, CRLF kept",
         "; other product\r\n[Other]\r\nx = 1\r\n[s]\r\n  K = old value\r\nodd line without equals\r\n", "S", "k",
         "new", "; other product\r\n[Other]\r\nx = 1\r\n[s]\r\nK=new\r\nodd line without equals\r\n"},
        {"key appended after the section's last line, LF kept", "[S]\na=1\n\n[T]\nb=2\n", "s", "k", "v",
         "[S]\na=1\nk=v\n\n[T]\nb=2\n"},
        {"key appended to a last section without a line end", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
        {"section appended at the end", "[T]\nb=2", "S", "k", "v", "[T]\nb=2\n[S]\nk=v\n"},
        {"line breaks in a value stay on one line", "", "S", "k", "two\r\n[lines]", "[S]\r\nk=two  [lines]\r\n"},
        {"binary bytes elsewhere survive", std::string("\0\xFF\x01junk\n[S]\nk=1\n", 15), "S", "k", "2",
         std::string("\0\xFF\x01junk\n[S]\nk=2\n", 15)},
    };
    for (const WriteCase& c : cases) {
        // An empty "before" means the case starts with no file at all.
        fs::remove(File());
        if (!c.before.empty())
            vw::test::WriteFileBytes(File(), c.before);
        IniFile ini = Ini();
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(vw::test::ReadFileBytes(File()), c.after) << c.what;
    }
}

TEST_F(IniFileTest, WrittenTextsReadBackAndKeepTheFileMode) {
    IniFile ini = Ini();
    ini.WriteString("Software.Vaultwick", "FilePath", "C:\\Programme\\Größe\\");
    ini.WriteString("Software.Vaultwick", "LastRun", "07.06.2024 10:11:12");
    // The third write must keep this mode; a rewrite that changed the mode would take away access
    // given to other users.
    fs::permissions(File(), fs::perms::all); // opened to all users by the access set-up
    ini.WriteString("Software.Vaultwick", "Version", "2.0.3");

    EXPECT_EQ(ini.ReadString("software.vaultwick", "filepath", ""), "C:\\Programme\\Größe\\");
    EXPECT_EQ(ini.ReadString("Software.Vaultwick", "LastRun", ""), "07.06.2024 10:11:12");
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::all);
}

TEST_F(IniFileTest, MissingFolderRefusesTheWrite) {
    IniFile ini(m_tree.StateFolder() + "/missing/Pellmoor.ini", "Pellmoor.ini");
    EXPECT_EQ(RefusalOf(ini), "Unable to write to Pellmoor.ini");
}

TEST_F(IniFileTest, ReadOnlyFolderOrFileRefusesTheWriteAndKeepsTheFile) {
    const std::string folder = m_tree.StateFolder() + "/shared";
    fs::create_directory(folder);
    const std::string file = folder + "/Pellmoor.ini";
    struct Case {
        const char* what;
        fs::perms folderMode;
        fs::perms fileMode;
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms readAndEnter = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const Case& c :
         {Case{"read-only folder", readAndEnter, fs::perms::all}, Case{"read-only file", fs::perms::all, readOnly}}) {
        fs::permissions(folder, fs::perms::all);
        vw::test::WriteFileBytes(file, "[S]\r\nk=old\r\n");
        fs::permissions(file, c.fileMode);
        fs::permissions(folder, c.folderMode);
        // Runs as an unprivileged child because root would write despite the modes.
        const int result = vw::test::RunAsUnprivilegedChild([&file] {
            IniFile ini(file, "Pellmoor.ini");
            return RefusalOf(ini) == "Unable to write to Pellmoor.ini" ? 0 : 1;
        });
        // The folder is opened again before checking, so its entries can be read and the next case
        // can rewrite the file.
        fs::permissions(folder, fs::perms::all);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(vw::test::ReadFileBytes(file), "[S]\r\nk=old\r\n") << c.what;
        // A single entry means a refused write leaves no temporary file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << c.what << ": leftovers";
    }
}

TEST_F(IniFileTest, FileOverTheSizeLimitIsReadButNeverRewritten) {
    // A 17 MiB body after the key; the read still finds "k", the write is refused, and the size
    // stays the same.
    const std::string large = "[S]\nk=v\n" + std::string(17u * 1024u * 1024u, 'x');
    vw::test::WriteFileBytes(File(), large);
    IniFile ini = Ini();
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    EXPECT_EQ(RefusalOf(ini), "Unable to write to Pellmoor.ini");
    EXPECT_EQ(fs::file_size(File()), large.size());
}

TEST_F(IniFileTest, RandomBytesNeverBreakAReadOrLoseTheirBytesOnAWrite) {
    std::mt19937 generator(4711);
    for (int round = 0; round < 100; ++round) {
        std::string text;
        const int length = static_cast<int>(generator() % 300);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(generator() % 3 == 0 ? "[]=\r\n "[generator() % 6] : generator() % 256);
        vw::test::WriteFileBytes(File(), text);
        IniFile ini = Ini();
        ini.ReadString("S", "k", "");
        ini.WriteString("Vaultwick section", "key", "value");
        const std::string after = vw::test::ReadFileBytes(File());
        EXPECT_EQ(ini.ReadString("Vaultwick section", "key", ""), "value") << "round " << round;
        // The original bytes must stay unchanged at the start of the file, so this write only adds
        // text after them.
        EXPECT_EQ(after.substr(0, text.size()), text) << "round " << round;
    }
}

TEST_F(IniFileTest, TwoProcessesWritingDifferentKeysLoseNothing) {
    constexpr int kWritesPerProcess = 40;
    const auto writer = [this](const std::string& prefix) {
        return [this, prefix] {
            IniFile ini = Ini();
            for (int i = 0; i < kWritesPerProcess; ++i)
                ini.WriteString("Software." + prefix, "Key" + std::to_string(i), std::to_string(i));
            return 0;
        };
    };
    // Both children write at the same time, each to its own section, 40 keys apiece; all 80 keys
    // must read back, so neither rewrite may wipe out the other's changes.
    const int first = vw::test::StartChild(writer("A"));
    const int second = vw::test::StartChild(writer("B"));
    ASSERT_EQ(vw::test::WaitForChild(first), 0);
    ASSERT_EQ(vw::test::WaitForChild(second), 0);

    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kWritesPerProcess; ++i)
            EXPECT_EQ(Ini().ReadString(std::string("Software.") + prefix, "Key" + std::to_string(i), "lost"),
                      std::to_string(i))
                << prefix << i;
    }
}

} // namespace
