/*
 * Tests how native byte names map to Windows names and back, and how paths translate in both
 * directions through a drive table. C is the temporary root, D is a folder outside it, and E is a
 * folder nested inside C's root. Translation yields an empty string when no drive fits.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/NameMapping.h"
#include "platform/posix/PosixPlatform.h"
#include "support/TempTree.h"

namespace vw::platform {
namespace {

using test::TempTree;

TEST(NameMapping, NamesAWindowsPathCannotHoldMapIntoThePrivateUseAreaAndBack) {
    // Valid UTF-8 passes unchanged. A character a Windows name cannot hold, with byte b, becomes
    // U+F000+b, so '\\' (0x5C) becomes U+F05C. Each byte that is not valid UTF-8 becomes U+F100+b,
    // so 0xE9 becomes U+F1E9. NativeNameOf undoes each mapping exactly.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain name.txt", "plain name.txt"},
        {"back\\slash", "back\uF05Cslash"},
        {"a:b*c?d\"e<f>g|h", "a\uF03Ab\uF02Ac\uF03Fd\uF022e\uF03Cf\uF03Eg\uF07Ch"},
        {"tab\there", "tab\uF009here"},
        {"Čeština ñ 日本", "Čeština ñ 日本"},
        {"latin1 \xE9t\xE9", "latin1 \uF1E9t\uF1E9"},   // not UTF-8
        {"cut \xE2\x82", "cut \uF1E2\uF182"},           // a sequence cut short
        {"overlong \xC0\xAF", "overlong \uF1C0\uF1AF"}, // '/' written the forbidden long way
    };
    for (const auto& [native, windows] : cases) {
        EXPECT_EQ(WindowsNameOf(native), windows) << native;
        EXPECT_EQ(NativeNameOf(windows), native) << native;
    }
}

class PathNamesTest : public ::testing::Test {
protected:
    // m_config is built from the already-made tree, and the drives are added before
    // MakePosixPlatform, so the platform sees D and E.
    PathNamesTest() : m_config(test::MakeTestConfig(m_tree)) {
        m_other = m_tree.MakeOutsideFolder("other");
        test::MapDrive(m_config, 'd', DriveType::Fixed, m_other);
        test::MapDrive(m_config, 'e', DriveType::Fixed, m_tree.MakeFolder("nested/deeper"));
        m_platform = MakePosixPlatform(m_config);
    }

    TempTree m_tree;
    PosixConfig m_config;
    std::string m_other;
    std::unique_ptr<Platform> m_platform;
};

TEST_F(PathNamesTest, WindowsPathsFindTheirNativePlace) {
    const std::string root = m_tree.Root();
    // Drive letters match in any case and "." is dropped. ".." stops at the drive root, forward
    // slashes work as separators, and U+F05C turns back into a native backslash. An unmapped
    // drive, a UNC path and the empty string all yield "".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\", root},
        {"c:\\Data\\x.txt", root + "/Data/x.txt"},
        {"C:\\a\\.\\b\\", root + "/a/b/"},
        {"C:\\a\\..\\..\\..\\b", root + "/b"}, // a drive root has no parent
        {"C:/a/b", root + "/a/b"},
        {"C:\\a\uF05Cb", root + "/a\\b"},
        {"D:\\x", m_other + "/x"},
        {"Q:\\x", ""},
        {"\\\\server\\share\\x", ""},
        {"", ""},
    };
    for (const auto& [windows, native] : cases)
        EXPECT_EQ(m_platform->ToNativePath(windows), native) << windows;
}

TEST_F(PathNamesTest, NativePathsTakeTheDriveWithTheLongestRoot) {
    const std::string root = m_tree.Root();
    // E's root lies inside C's, so paths under nested/deeper go to E, while "deeperish" matches
    // E's root only as text, not as a whole component, and stays on C. Repeated slashes collapse,
    // a trailing slash stays as a trailing backslash, and ".." is resolved.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {root, "C:\\"},
        {root + "/a/b", "C:\\a\\b"},
        {root + "//a///b/", "C:\\a\\b\\"},
        {root + "/a/../b", "C:\\b"},
        {root + "/nested/deeper/f", "E:\\f"},
        {root + "/nested/deeperish", "C:\\nested\\deeperish"},
        {m_other + "/x", "D:\\x"},
        {"/no/drive/here", ""},
        {root + "/odd\\name:\xFF", "C:\\odd\uF05Cname\uF03A\uF1FF"},
    };
    for (const auto& [native, windows] : cases)
        EXPECT_EQ(m_platform->ToWindowsPath(native), windows) << native;
}

TEST_F(PathNamesTest, AFileWithAnUnwritableNameRoundTrips) {
    const std::string nativeName = "Back\\slash Über ñame.txt";
    m_tree.MakeFile("docs/" + nativeName, "hello");
    const auto entries = m_platform->ListDirectory("C:\\docs", EntryDetail::NamesAndTypes);
    ASSERT_EQ(entries.size(), 1u);
    const std::string windowsName = entries[0].name;
    // The listed name must carry the mapped character instead of a backslash, or it would read as
    // a path separator.
    EXPECT_EQ(windowsName.find('\\'), std::string::npos);
    const std::string windowsPath = "C:\\docs\\" + windowsName;
    EXPECT_EQ(m_platform->ToNativePath(windowsPath), m_tree.Path("docs/" + nativeName));
    EXPECT_EQ(m_platform->ToWindowsPath(m_tree.Path("docs/" + nativeName)), windowsPath);
    EXPECT_EQ(m_platform->FileSize(windowsPath), 5);
}

TEST_F(PathNamesTest, CurrentDirectoryIsInWindowsForm) {
    // The process-wide working folder is restored at the end; failed EXPECTs do not stop the test
    // early, so the restore still runs.
    const auto saved = std::filesystem::current_path();
    m_tree.MakeFolder("work place");
    EXPECT_TRUE(m_platform->SetCurrentDirectory("C:\\work place"));
    EXPECT_EQ(m_platform->CurrentDirectory(), "C:\\work place");
    // A path starting with a backslash resolves against the root of the current drive.
    EXPECT_EQ(m_platform->ToNativePath("\\x"), m_tree.Root() + "/x"); // the current drive's root
    EXPECT_FALSE(m_platform->SetCurrentDirectory("C:\\missing"));
    EXPECT_FALSE(m_platform->SetCurrentDirectory("Q:\\"));
    // Failed changes leave the current folder where it was.
    EXPECT_EQ(m_platform->CurrentDirectory(), "C:\\work place");
    std::filesystem::current_path(saved);
}

} // namespace
} // namespace vw::platform
