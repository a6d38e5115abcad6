// Two programs of the maker starting at the same moment: each writes its own entries into the shared
// catalogue, and neither process may lose the other's. The test starts two copies of this test program, each
// running the disabled writer test below with its own product prefix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/ACL.h"
#include "support/Catalogue.h"
#include "support/TempTree.h"
#include "support/funlib.h"

namespace vw {
namespace {

constexpr int kProductsPerWriter = 25;
const char* const kFolderVariable = "VW_TEST_CATALOGUE_FOLDER";
const char* const kPrefixVariable = "VW_TEST_CATALOGUE_PREFIX";

std::string ProductName(const std::string& prefix, int index) {
    return prefix + std::to_string(index);
}

// Runs only inside the copies that the test below starts.
TEST(CatalogueWriter, DISABLED_RegistersProducts) {
    const char* folder = std::getenv(kFolderVariable);
    const char* prefix = std::getenv(kPrefixVariable);
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(prefix, nullptr);
    test::TempTree tree;
    platform::PosixConfig config = test::MakeTestConfig(tree);
    config.drives = {{'c', platform::DriveType::Fixed, folder, false}};
    const auto machine = platform::MakePosixPlatform(config);
    test::ScopedPlatform installed(*machine);
    WindowsFolder = "C:\\";
    AccessFileName.clear(); // a refused write would go unrecorded; the parent sees it as a missing entry
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    for (int index = 0; index < kProductsPerWriter; ++index) {
        ProgramFolder = "C:\\Programs\\" + ProductName(prefix, index) + "\\";
        RegisterInCatalogueAt(local, ProductName(prefix, index), "1.0", "hint", false, true, false, true);
    }
}

TEST(CatalogueConcurrency, TwoProcessesWritingAtOnceLoseNeitherEntry) {
    test::TempTree tree;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string writer = "'" + self + "' --gtest_also_run_disabled_tests " +
                               "--gtest_filter=CatalogueWriter.DISABLED_RegistersProducts >/dev/null 2>&1";
    const std::string environment = std::string(kFolderVariable) + "='" + tree.Root() + "' ";
    const std::string command = "(" + environment + kPrefixVariable + "=Alpha " + writer + " & alpha=$!; " +
                                environment + kPrefixVariable + "=Beta " + writer +
                                " & beta=$!; wait $alpha && wait $beta)";
    ASSERT_EQ(std::system(command.c_str()), 0);

    platform::IniFile catalogue(tree.Path("Pellmoor.ini"), "Pellmoor.ini");
    for (const char* prefix : {"Alpha", "Beta"}) {
        for (int index = 0; index < kProductsPerWriter; ++index) {
            const std::string name = ProductName(prefix, index);
            const std::string section = "Software." + name;
            EXPECT_EQ(catalogue.ReadString("Software", name, "missing"), "") << name;
            EXPECT_EQ(catalogue.ReadString("AllSoftware", name, "missing"), "") << name;
            EXPECT_EQ(catalogue.ReadString(section, "AcceptPassword", ""), "1") << name;
            EXPECT_EQ(catalogue.ReadString(section, "FilePath", ""), "C:\\Programs\\" + name + "\\") << name;
            EXPECT_NE(catalogue.ReadString(section, "LastRun", ""), "") << name;
        }
    }
}

} // namespace
} // namespace vw
