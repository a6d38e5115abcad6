/*
 * Builds a throwaway folder for each test, made up of a c: drive folder and a state folder beside
 * it, and deletes it when the fixture ends. Helpers create, read and test files by paths relative
 * to the drive folder. The config builders point a POSIX platform at this tree, and ScopedPlatform
 * installs the platform for one scope.
 */
#include "support/TempTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace vw::test {

namespace {

std::string MakeUniqueFolder() {
    std::random_device entropy;
    std::mt19937_64 generator(entropy());
    const fs::path temp = fs::temp_directory_path();
    // Two fixtures may pick the same random name; create_directory returns false for an existing
    // folder, so up to 100 names are tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "vwtest-" << std::hex << generator();
        const fs::path candidate = temp / name.str();
        if (fs::create_directory(candidate))
            return candidate.string();
    }
    throw std::runtime_error("cannot create a temporary test folder in " + temp.string());
}

// Tests make folders read-only; give the owner its rights back so the tree can be removed.
void MakeRemovable(const fs::path& base) {
    std::error_code error;
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::add, error);
    // Symlinked folders are skipped, so their targets outside the tree keep their rights. The
    // first error ends the walk quietly, and remove_all then does what it can.
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
}

} // namespace

TempTree::TempTree() : m_base(MakeUniqueFolder()), m_root(m_base + "/c"), m_state(m_base + "/state") {
    fs::create_directory(m_root);
    fs::create_directory(m_state);
}

// Uses the error_code overloads so that a failed cleanup can never throw from the destructor.
TempTree::~TempTree() {
    std::error_code error;
    MakeRemovable(m_base);
    fs::remove_all(m_base, error);
}

std::string TempTree::Path(const std::string& relative) const {
    // An empty relative path gives Root() itself, with no trailing slash.
    return relative.empty() ? m_root : m_root + "/" + relative;
}

std::string TempTree::WindowsPath(const std::string& relative) const {
    // Does not depend on Root(); "x/y" always becomes "C:\x\y".
    std::string path = "C:\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string TempTree::MakeFolder(const std::string& relative) {
    const std::string path = Path(relative);
    fs::create_directories(path);
    return path;
}

std::string TempTree::MakeFile(const std::string& relative, const std::string& contents) {
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // A write failure throws here, so a test never runs on a half-written file.
    if (!out.flush())
        throw std::runtime_error("cannot write test file " + path.string());
    return path.string();
}

std::string TempTree::MakeOutsideFolder(const std::string& name) {
    const std::string path = m_base + "/" + name;
    fs::create_directories(path);
    return path;
}

bool TempTree::Exists(const std::string& relative) const {
    std::error_code error;
    // symlink_status counts a dangling link as existing.
    return fs::exists(fs::symlink_status(Path(relative), error));
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    // A missing file leaves the stream without a buffer to copy, so the result is an empty string.
    contents << in.rdbuf();
    return contents.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // No error is reported if the file cannot be opened.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string TempTree::ReadFile(const std::string& relative) const {
    return ReadFileBytes(Path(relative));
}

platform::PosixConfig MakeTestConfig(const TempTree& tree) {
    platform::PosixConfig config;
    config.drives = {{'c', platform::DriveType::Fixed, tree.Root(), false}};
    const std::string& state = tree.StateFolder();
    config.driveTableFile = state + "/drives";
    config.registryFile = state + "/registry";
    config.archiveStoreFile = state + "/archive.sqlite";
    // Placed under Root() so the machine folder is C:\Windows through the c: mapping.
    config.machineFolder = tree.Root() + "/Windows";
    config.guardFolder = state + "/guards";
    fs::create_directories(config.machineFolder);
    fs::create_directories(config.guardFolder);
    return config;
}

void MapDrive(platform::PosixConfig& config, char letter, platform::DriveType type, const std::string& target,
              bool mediaSlot) {
    // Removing first keeps at most one mapping per letter.
    std::erase_if(config.drives, [letter](const platform::DriveMapping& m) { return m.letter == letter; });
    config.drives.push_back({letter, type, target, mediaSlot});
}

std::unique_ptr<platform::Platform> MakeTestPlatform(const TempTree& tree) {
    return platform::MakePosixPlatform(MakeTestConfig(tree));
}

ScopedPlatform::ScopedPlatform(platform::Platform& platform) {
    platform::Install(&platform);
}

ScopedPlatform::~ScopedPlatform() {
    platform::Install(nullptr);
}

} // namespace vw::test
