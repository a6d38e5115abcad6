/*
 * Tests the single-instance guard, the user, machine and folder queries, opening files to all
 * users, default configuration from the XDG variables, where registry and ini files are placed,
 * and handing addresses to the desktop opener. ScopedEnvironment changes an environment variable
 * for one scope. DesktopTest puts a script named xdg-open first on PATH; the script records how
 * many arguments it got and its first argument in a file, which Received polls because the opener
 * runs detached.
 */
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace vw::platform {
namespace {

using test::TempTree;

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // are used throughout.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // The old value is saved before it is overwritten, and a variable that was unset stays
        // remembered as absent.
        if (const char* old = std::getenv(name))
            m_old = old;
        // An empty optional unsets the variable instead of setting it to an empty string.
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(InstanceGuard, IsHeldOncePerName) {
    TempTree tree;
    auto platform = test::MakeTestPlatform(tree);
    // A second acquire of the same name fails even in the process that holds it.
    EXPECT_TRUE(platform->AcquireInstanceGuard("@Qx Vaultwick#"));
    EXPECT_FALSE(platform->AcquireInstanceGuard("@Qx Vaultwick#"));
    EXPECT_FALSE(test::MakeTestPlatform(tree)->AcquireInstanceGuard("@Qx Vaultwick#")); // per process
    EXPECT_TRUE(platform->AcquireInstanceGuard("@Qx Vaultwick_"));                      // escaped apart
    // A name with slashes and dots still lands as one file inside the guards folder, which the
    // count of three confirms.
    EXPECT_TRUE(platform->AcquireInstanceGuard("../../x/y"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.StateFolder() + "/guards"), fs::directory_iterator()), 3);
}

TEST(InstanceGuard, IsReleasedWhenTheHolderIsKilled) {
    TempTree tree;
    auto platform = test::MakeTestPlatform(tree);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child reports through the pipe whether it took the guard, then waits until it is killed,
    // so the guard stays held until the kill.
    const int holder = test::StartChild([&platform, &ready] {
        const char taken = platform->AcquireInstanceGuard("guard") ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &taken, 1);
        for (;;)
            ::pause();
        return 0;
    });
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, '1');
    EXPECT_FALSE(platform->AcquireInstanceGuard("guard"));
    ::kill(holder, SIGKILL);
    EXPECT_EQ(test::WaitForChild(holder), -1);
    // Once the holder is dead, the guard can be taken again without any cleanup.
    EXPECT_TRUE(platform->AcquireInstanceGuard("guard"));
}

TEST(InstanceGuard, LetsTheProgramStartWhenNoGuardCanBeMade) {
    TempTree tree;
    auto config = test::MakeTestConfig(tree);
    // Nothing can be created below a regular file, so no guard file can exist.
    config.guardFolder = tree.MakeFile("occupied") + "/guards"; // below a file: cannot exist
    auto platform = MakePosixPlatform(config);
    // Without a guard folder every acquire succeeds, even a repeated one, so the program can still
    // start.
    EXPECT_TRUE(platform->AcquireInstanceGuard("guard"));
    EXPECT_TRUE(platform->AcquireInstanceGuard("guard"));
}

// The session id is part of the guard's identity: a guard taken under session 3 does not block
// session 4, while a second acquire within session 4 does.
TEST(InstanceGuard, AnotherLogonSessionHasItsOwnGuard) {
    TempTree tree;
    auto platform = test::MakeTestPlatform(tree);
    {
        ScopedEnvironment session("XDG_SESSION_ID", "3");
        EXPECT_TRUE(platform->AcquireInstanceGuard("guard"));
    }
    ScopedEnvironment session("XDG_SESSION_ID", "4");
    EXPECT_TRUE(platform->AcquireInstanceGuard("guard"));
    EXPECT_FALSE(platform->AcquireInstanceGuard("guard"));
}

TEST(Identity, NamesTheUserTheMachineAndTheFolders) {
    TempTree tree;
    auto config = test::MakeTestConfig(tree);
    config.programPath = tree.MakeFile("Program Files/Vaultwick/vaultwick");
    auto platform = MakePosixPlatform(config);
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(platform->UserName(), user->pw_name);
    // Passing one byte less than the buffer keeps the last byte zero, so the name stays terminated
    // even when it is cut.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(platform->ComputerName(), host);
    // Only root's result is checked; for other users no answer is asserted.
    if (::geteuid() == 0) {
        EXPECT_TRUE(platform->IsAdministrator());
    }
    EXPECT_EQ(platform->ProgramPath(), "C:\\Program Files\\Vaultwick\\vaultwick");
    EXPECT_EQ(platform->MachineFolder(), "C:\\Windows\\");
    EXPECT_EQ(platform->SystemFolder(), ""); // /usr/lib lies on no drive of this table

    // With drive C mapped to "/", every native path has a Windows form, so /usr/lib now maps.
    config.drives = {{'c', DriveType::Fixed, "/", false}};
    // With no program path set, the platform falls back to the running executable's own path.
    config.programPath.clear();
    auto wholeMachine = MakePosixPlatform(config);
    EXPECT_EQ(wholeMachine->SystemFolder(), "C:\\usr\\lib\\");
    EXPECT_EQ(wholeMachine->ProgramPath(), wholeMachine->ToWindowsPath(fs::read_symlink("/proc/self/exe")));
    EXPECT_FALSE(wholeMachine->ProgramPath().empty());
}

TEST(Identity, OpenToAllUsersAddsGroupAndOtherBits) {
    TempTree tree;
    auto platform = test::MakeTestPlatform(tree);
    const std::string program = tree.MakeFile("program");
    const std::string record = tree.MakeFile("program.qx");
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write);
    // ReadAndRun turns 0700 into 0755 and ReadAndWrite turns 0600 into 0666; an empty or missing
    // path fails.
    EXPECT_TRUE(platform->OpenToAllUsers("C:\\program", AccessLevel::ReadAndRun));
    EXPECT_TRUE(platform->OpenToAllUsers("C:\\program.qx", AccessLevel::ReadAndWrite));
    EXPECT_EQ(static_cast<int>(fs::status(program).permissions()), 0755);
    EXPECT_EQ(static_cast<int>(fs::status(record).permissions()), 0666);
    EXPECT_FALSE(platform->OpenToAllUsers("", AccessLevel::ReadAndRun));
    EXPECT_FALSE(platform->OpenToAllUsers("C:\\missing", AccessLevel::ReadAndRun));
    fs::permissions(program, fs::perms::owner_all);
    EXPECT_EQ(test::RunAsUnprivilegedChild(
                  [&platform] { return platform->OpenToAllUsers("C:\\program", AccessLevel::ReadAndWrite) ? 1 : 0; }),
              ::geteuid() == 0 ? 0 : 1); // only the owner may; root's child is somebody else
}

TEST(Identity, DefaultConfigurationFollowsTheXdgFolders) {
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/x/config");
        ScopedEnvironment data("XDG_DATA_HOME", "/x/data");
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/x/run");
        // All three XDG variables are absolute here, so every file is placed under them; the
        // machine folder does not depend on them.
        const PosixConfig defaults = DefaultPosixConfig();
        EXPECT_TRUE(defaults.drives.empty());
        EXPECT_EQ(defaults.registryFile, "/x/config/vaultwick/registry");
        EXPECT_EQ(defaults.driveTableFile, "/x/config/vaultwick/drives");
        EXPECT_EQ(defaults.archiveStoreFile, "/x/data/vaultwick/archive.sqlite");
        EXPECT_EQ(defaults.guardFolder, "/x/run/vaultwick");
        EXPECT_EQ(defaults.machineFolder, "/var/lib/pellmoor");
    }
    // With XDG_CONFIG_HOME unset, HOME/.config is used; a relative XDG_DATA_HOME is ignored in
    // favour of HOME/.local/share; without XDG_RUNTIME_DIR the guards go to /tmp with the user id
    // appended.
    ScopedEnvironment home("HOME", "/home/someone");
    ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    const PosixConfig defaults = DefaultPosixConfig();
    EXPECT_EQ(defaults.registryFile, "/home/someone/.config/vaultwick/registry");
    EXPECT_EQ(defaults.archiveStoreFile, "/home/someone/.local/share/vaultwick/archive.sqlite");
    EXPECT_EQ(defaults.guardFolder, "/tmp/vaultwick-" + std::to_string(::getuid()));
}

TEST(Identity, RegistryAndIniFilesOpenWhereTheConfigurationSays) {
    TempTree tree;
    const auto config = test::MakeTestConfig(tree);
    auto platform = MakePosixPlatform(config);
    EXPECT_EQ(platform->UserRegistry().File(), config.registryFile);
    // An ini path in Windows form resolves to its native place in the tree.
    EXPECT_EQ(platform->OpenIniFile("C:\\Windows\\Pellmoor.ini")->NativeFile(), tree.Root() + "/Windows/Pellmoor.ini");
    try {
        platform->OpenIniFile("Q:\\Windows\\Pellmoor.ini")->WriteString("s", "k", "v");
        ADD_FAILURE() << "a file on no drive was written";
    } catch (const IniWriteError& error) {
        // The error message names only the file, not its folder.
        EXPECT_STREQ(error.what(), "Unable to write to Pellmoor.ini");
    }
}

class DesktopTest : public ::testing::Test {
protected:
    // The members are built in declaration order: the tree, then the platform, then m_path, which
    // saves PATH and unsets it. PATH is set in the body and put back when m_path is destroyed.
    DesktopTest() : m_platform(test::MakeTestPlatform(m_tree)), m_path("PATH", std::nullopt) {
        const std::string bin = m_tree.MakeOutsideFolder("bin");
        m_received = m_tree.StateFolder() + "/received";
        // The script writes to a ".part" file and renames it, so Received never sees a
        // half-written answer; printf prints the argument count, a bar, then the first argument.
        const std::string script = m_tree.MakeFile("../bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" +
                                                                          m_received + ".part\" && mv \"" + m_received +
                                                                          ".part\" \"" + m_received + "\"\n");
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    }

    // The opener runs detached, so its answer arrives when it arrives.
    std::string Received() const {
        // Waits at most 500 rounds of 10 ms, about five seconds; if the file never appears, the
        // read yields an empty string.
        for (int i = 0; i < 500 && !fs::exists(m_received); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(m_received);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempTree m_tree;
    std::unique_ptr<Platform> m_platform;
    ScopedEnvironment m_path;
    std::string m_received;
};

TEST_F(DesktopTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    // The address carries $(...), a semicolon and backticks. The answer "1|" followed by the whole
    // address shows that it arrived as one argument, and the missing files show that no shell ran.
    const std::string address = "https://example.org/?a=1&b=$(touch pwned); touch pwned2 `id`";
    EXPECT_TRUE(m_platform->OpenInDesktop(address));
    EXPECT_EQ(Received(), "1|" + address);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(DesktopTest, OpensADocumentByItsNativePath) {
    m_tree.MakeFile("manual.txt");
    EXPECT_TRUE(m_platform->OpenInDesktop("C:\\manual.txt"));
    // A Windows path is handed over in its native form.
    EXPECT_EQ(Received(), "1|" + m_tree.Path("manual.txt"));
}

TEST_F(DesktopTest, FailsWhenNoOpenerCanBeStarted) {
    ::setenv("PATH", m_tree.StateFolder().c_str(), 1);
    EXPECT_FALSE(m_platform->OpenInDesktop("https://example.org/"));
    EXPECT_FALSE(m_platform->OpenInDesktop(""));
}

} // namespace
} // namespace vw::platform
