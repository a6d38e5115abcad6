/*
 * Tests the file-backed Registry through its calls and through the raw bytes it leaves in the
 * file. The cases cover exact round trips of awkward texts, case-insensitive lookup that keeps the
 * first spelling, write order, creating and deleting keys, all-or-nothing transactions, file mode,
 * folder creation, refusal of damaged files, random input, and two processes writing at once. Each
 * test uses a registry file inside the fixture's temporary tree. Several tests check their result
 * through a second Registry or through the file's bytes, so a result held only in the writer's
 * memory does not pass.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;
using vw::platform::Registry;
using vw::platform::RegistryEdit;
using vw::platform::RegistryError;

namespace {

// A five-level path, so CreateKey has several missing parents to make. Backslashes separate the
// levels.
const std::string kListKey = "SoftWare\\Pellmoor\\Vaultwick\\MainList\\list";

class RegistryTest : public ::testing::Test {
protected:
    // Rebuilt on every call from the tree's state folder, so every Registry in a test opens the
    // same file.
    std::string File() const { return m_tree.StateFolder() + "/registry"; }

    // Deleting first removes entries beyond the new count; then come the count and one value per
    // index. For example, {"C:\\b", "C:\\a"} leaves count=2, 0=C:\\b and 1=C:\\a.
    void StoreList(Registry& registry, const std::vector<std::string>& folders) {
        registry.Transact([&folders](RegistryEdit& edit) {
            edit.DeleteKey(kListKey);
            edit.CreateKey(kListKey);
            edit.WriteString(kListKey, "count", std::to_string(folders.size()));
            for (std::size_t i = 0; i < folders.size(); ++i)
                edit.WriteString(kListKey, std::to_string(i), folders[i]);
        });
    }

    vw::test::TempTree m_tree;
};

struct RoundTripCase {
    const char* what;
    std::string key;
    std::string name;
    std::string value;
};

TEST_F(RegistryTest, TextsComeBackExactly) {
    const std::vector<RoundTripCase> cases = {
        {"spaces", "Soft Ware\\My Key", "value name", "C:\\Program Files\\My Folder "},
        {"non-ASCII letters", "Logiciel\\Données", "Größe", "C:\\Überweisungen\\日本語"},
        {"mapped backslash", kListKey, "0",
         "C:\\a\xEF\x81\x9C"
         "b"}, // U+F05C stands for a '\' in a native name
        {"quotes and escapes", kListKey, "say \"hi\"", "\"quoted\" \\\\server\\share\\"},
        {"line breaks and tabs", kListKey, "multi", "one\ntwo\r\nthree\tfour"},
        {"control and non-UTF-8 bytes", kListKey, "raw", std::string("a\x01\x7F\xFF\xC3(", 6)},
        {"empty value", kListKey, "", ""},
    };
    // Each case commits in its own transaction. The reader then opens the finished file, so the
    // texts must survive the file format and not just the writer's memory.
    Registry writer(File());
    for (const RoundTripCase& c : cases)
        writer.Transact([&c](RegistryEdit& edit) { edit.WriteString(c.key, c.name, c.value); });
    const Registry reader(File());
    for (const RoundTripCase& c : cases)
        EXPECT_EQ(reader.ReadString(c.key, c.name), c.value) << c.what;
}

TEST_F(RegistryTest, KeysAndNamesIgnoreCaseAndKeepTheirOwn) {
    Registry registry(File());
    // The second write spells both key and name in upper case. It must land on this same entry and
    // change only its value.
    registry.Transact([](RegistryEdit& edit) { edit.WriteString("SoftWare\\Pellmoor", "Drive", "e"); });
    registry.Transact([](RegistryEdit& edit) { edit.WriteString("SOFTWARE\\PELLMOOR", "DRIVE", "f"); });

    EXPECT_EQ(registry.ReadString("software\\pellmoor", "drive"), "f");
    const auto values = registry.ReadKey("software\\PELLMOOR");
    ASSERT_TRUE(values.has_value());
    // A single entry, under the spelling of the first write.
    EXPECT_EQ(*values, (std::map<std::string, std::string>{{"Drive", "f"}}));
    const std::string text = vw::test::ReadFileBytes(File());
    // The file keeps the first spelling, with the key separator written as a doubled backslash;
    // the upper-case spelling appears nowhere.
    EXPECT_NE(text.find("[SoftWare\\\\Pellmoor]"), std::string::npos) << text;
    EXPECT_EQ(text.find("PELLMOOR"), std::string::npos) << text;
}

TEST_F(RegistryTest, ValuesKeepTheOrderTheyWereWrittenIn) {
    Registry registry(File());
    StoreList(registry, {"C:\\b", "C:\\a"});
    const std::string text = vw::test::ReadFileBytes(File());
    // npos is the largest size_t, so only the last position needs an explicit check: a missing
    // "count" or "0" already fails one of the LT checks.
    const std::size_t count = text.find("\"count\"");
    const std::size_t first = text.find("\"0\"");
    const std::size_t second = text.find("\"1\"");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(count, first);
    EXPECT_LT(first, second);
}

TEST_F(RegistryTest, CreateKeyMakesEveryParentAndDeleteKeyTakesSubkeysOnly) {
    Registry registry(File());
    EXPECT_FALSE(registry.KeyExists("SoftWare"));
    EXPECT_FALSE(registry.ReadKey(kListKey).has_value());

    // CreateKey outside a transaction still makes every missing parent.
    registry.CreateKey(kListKey);
    for (const char* key :
         {"SoftWare", "SoftWare\\Pellmoor", "SoftWare\\Pellmoor\\Vaultwick\\MainList", kListKey.c_str()})
        EXPECT_TRUE(registry.KeyExists(key)) << key;

    // The deletes run after the writes in the same transaction, so the subkey written just before
    // is removed with its parent key.
    registry.Transact([](RegistryEdit& edit) {
        edit.WriteString(kListKey + "\\deeper", "x", "1");
        edit.WriteString(kListKey + "2", "y", "2"); // shares the text prefix, not the key path
        edit.DeleteKey(kListKey);
        edit.DeleteKey("SoftWare\\Missing"); // missing is fine
    });
    EXPECT_FALSE(registry.KeyExists(kListKey));
    EXPECT_FALSE(registry.KeyExists(kListKey + "\\deeper"));
    // Deleting a key leaves its own parent in place.
    EXPECT_TRUE(registry.KeyExists("SoftWare\\Pellmoor\\Vaultwick\\MainList"));
    EXPECT_EQ(registry.ReadString(kListKey + "2", "y"), "2");
}

TEST_F(RegistryTest, StoreThatThrowsMidwayLeavesTheEarlierList) {
    Registry registry(File());
    StoreList(registry, {"C:\\one", "C:\\two", "C:\\three"});
    // Raw bytes before the failing transaction, to show the file is not rewritten at all.
    const std::string before = vw::test::ReadFileBytes(File());

    // Transact passes the exception on, and none of the edits made before the throw take effect.
    EXPECT_THROW(registry.Transact([](RegistryEdit& edit) {
        edit.DeleteKey(kListKey);
        edit.WriteString(kListKey, "count", "1");
        throw std::runtime_error("crash in the middle of a store");
    }),
                 std::runtime_error);

    EXPECT_EQ(vw::test::ReadFileBytes(File()), before);
    // The open Registry is rolled back too: index 2, beyond the half-written count of 1, is still
    // readable.
    EXPECT_EQ(registry.ReadString(kListKey, "2"), "C:\\three");
}

TEST_F(RegistryTest, FileIsPrivateToItsUser) {
    Registry registry(File());
    registry.CreateKey(kListKey);
    // Mode 0600: every group and other bit must be clear.
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RegistryTest, MissingFolderIsCreatedOnTheFirstWrite) {
    Registry registry(m_tree.StateFolder() + "/new/folder/registry");
    registry.Transact([](RegistryEdit& edit) { edit.WriteString(kListKey, "drive", "c"); });
    EXPECT_EQ(registry.ReadString(kListKey, "drive"), "c");
}

TEST_F(RegistryTest, WriteThatCannotReachTheFolderRaises) {
    // A regular file stands where a parent folder is needed, so creating the folder fails and
    // CreateKey must raise.
    vw::test::WriteFileBytes(m_tree.StateFolder() + "/occupied", "a file where the folder should be");
    Registry registry(m_tree.StateFolder() + "/occupied/registry");
    EXPECT_THROW(registry.CreateKey(kListKey), RegistryError);
}

struct DamagedCase {
    const char* what;
    std::string text;
    int line;
};

TEST_F(RegistryTest, DamagedFileRaisesNamingFileAndLineAndIsNeverOverwritten) {
    const std::string header = "VAULTWICK REGISTRY Version 1\n";
    const std::vector<DamagedCase> cases = {
        {"no header", "[Key]\n\"a\"=\"b\"\n", 1},
        {"invalid escape", header + "\n[Key]\n\"a\"=\"C:\\q\"\n", 4},
        {"unclosed quote", header + "[Key]\n\"a\"=\"b\n", 3},
        {"value outside a key", header + "\"a\"=\"b\"\n", 2},
        {"key line without its bracket", header + "[Key\n", 2},
        {"empty key", header + "[]\n", 2},
        {"text after the value", header + "[Key]\n\"a\"=\"b\" junk\n", 3},
        {"stray text", header + "[Key]\nhello\n", 3},
        {"NUL bytes", header + std::string("[Key]\n\"a\"=\"\0\"\n", 14), 3},
        {"bytes that are not UTF-8", header + "[Key]\n\"a\"=\"\xFF\xFE\"\n", 3},
        {"carriage return", header + "[Key]\r\n", 2},
    };
    for (const DamagedCase& c : cases) {
        // Each case writes the file anew and opens a new Registry, so no state carries over
        // between cases.
        vw::test::WriteFileBytes(File(), c.text);
        Registry registry(File());
        try {
            // The read must raise; reaching the next line means the damage went unnoticed.
            registry.ReadKey("Key");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const RegistryError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(File()), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find("line " + std::to_string(c.line)), std::string::npos) << c.what << ": " << message;
        }
        // A write must be refused as well, leaving the damaged bytes exactly as they were.
        EXPECT_THROW(registry.Transact([](RegistryEdit& edit) { edit.WriteString("Key", "a", "repaired"); }),
                     RegistryError)
            << c.what;
        EXPECT_EQ(vw::test::ReadFileBytes(File()), c.text) << c.what;
    }
}

// Whatever the bytes, the reader either raises RegistryError or reads a store that survives a rewrite unchanged.
TEST_F(RegistryTest, RandomBytesGiveAnErrorOrAStoreThatRoundTrips) {
    // A fixed seed makes every run draw the same bytes, so a failing round repeats.
    std::mt19937 generator(20240607);
    int readable = 0;
    for (int round = 0; round < 300; ++round) {
        // Even rounds start from a valid header and key, so some random tails still parse; odd
        // rounds are pure noise.
        std::string text = round % 2 == 0 ? "VAULTWICK REGISTRY Version 1\n[Key]\n" : "";
        const int length = static_cast<int>(generator() % 200);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(generator() % 4 == 0 ? "\\\"[]=\nx"[generator() % 7] : generator() % 256);
        vw::test::WriteFileBytes(File(), text);
        Registry registry(File());
        std::optional<std::map<std::string, std::string>> before;
        try {
            before = registry.ReadKey("Key");
        } catch (const RegistryError&) {
            continue;
        }
        ++readable;
        // An empty transaction writes the store back. Reading again must then give the same key,
        // or the same absence of it.
        registry.Transact([](RegistryEdit&) {});
        EXPECT_EQ(registry.ReadKey("Key"), before) << "round " << round;
    }
    // At least one round must have parsed; otherwise the round-trip check never ran.
    EXPECT_GT(readable, 0);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWritesPerProcess = 60;
    // Each child opens its own Registry on the shared file and commits 60 one-value transactions,
    // with names under its own prefix.
    const auto writer = [this](const std::string& prefix) {
        return [this, prefix] {
            Registry registry(File());
            for (int i = 0; i < kWritesPerProcess; ++i)
                registry.Transact([&](RegistryEdit& edit) {
                    edit.WriteString(kListKey, prefix + std::to_string(i), "value " + std::to_string(i));
                });
            return 0;
        };
    };
    // Both children start before either is awaited, so their transactions can overlap.
    const int first = vw::test::StartChild(writer("a"));
    const int second = vw::test::StartChild(writer("b"));
    ASSERT_EQ(vw::test::WaitForChild(first), 0);
    ASSERT_EQ(vw::test::WaitForChild(second), 0);

    const auto values = Registry(File()).ReadKey(kListKey);
    ASSERT_TRUE(values.has_value());
    // All 120 distinct names must be present; a transaction that wrote back a stale copy of the
    // file would drop the other process's values.
    EXPECT_EQ(values->size(), 2u * kWritesPerProcess);
    EXPECT_EQ(values->at("a59"), "value 59");
    EXPECT_EQ(values->at("b0"), "value 0");
}

} // namespace
