// Times disk-set runs over tmpfs disks and weighs the files-to-copy list, for bench/disk_set.sh.
//
//   bench_disk_set run SOURCE WORK DISK_KB   one Second run of SOURCE onto as many DISK_KB tmpfs disks as it
//                                            asks for (mounted under WORK; needs root); prints seconds, disks,
//                                            files copied and fit tests that left a file waiting
//   bench_disk_set memory COUNT              heap bytes and resident growth of a list of COUNT files

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QuietRunUi.h"
#include "app/lists/BackupLists.h"
#include "backup/DiskSet.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "platform/Platform.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ACL.h"
#include "support/DiskSpaceKludge.h"
#include "support/Messages.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using vw::bench::QuietRunUi;

class CountingSink : public vw::MessageSink {
public:
    int warnings = 0;
    void Warning(const std::string& title, const std::string&) override
    {
        ++warnings;
        std::fprintf(stderr, "warning: %s\n", title.c_str());
    }
    bool Question(const std::string&, const std::string&) override { return false; }
};

// Counts what the passes did with each file: the Part's passes test every remaining file on every disk.
class CountingRunUi : public QuietRunUi {
public:
    long copies = 0;
    long waits = 0;
    void SetFileLine(const std::string& text) override
    {
        const std::string action = ActionLine();
        copies += action == "Files being copied:";
        waits += action == "Files waiting:";
        QuietRunUi::SetFileLine(text);
    }
};

class NoEraseView : public vw::EraseView {
public:
    void SetErasing(bool) override {}
};

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Puts a new tmpfs disk in the drive whenever a dialog asks for one; uses every disk as it is.
class DiskChanger : public vw::PromptUi {
public:
    DiskChanger(std::string work, int diskKb) : m_work(std::move(work)), m_diskKb(diskKb) {}
    ~DiskChanger() override
    {
        Run("umount -R '" + m_work + "/drive'");
        for (const std::string& holder : m_holders)
            Run("umount '" + holder + "'");
    }
    std::string MountPoint() const { return m_work + "/drive"; }
    int Disks() const { return static_cast<int>(m_holders.size()); }

    bool InsertNewDisk()
    {
        const std::string holder = m_work + "/disk" + std::to_string(m_holders.size() + 1);
        fs::create_directories(holder);
        fs::create_directories(MountPoint());
        Run("umount -R '" + MountPoint() + "'");
        if (!Run("mount -t tmpfs -o size=" + std::to_string(m_diskKb) + "k vwbench '" + holder + "'"))
            return false;
        m_holders.push_back(holder);
        return Run("mount --bind '" + holder + "' '" + MountPoint() + "'");
    }

    vw::ModalResult ShowPrompt(vw::PromptKind kind, const std::string&, vw::DiskPromptRules& rules) override
    {
        vw::ModalResult result = kind == vw::PromptKind::WriteError ? vw::ModalResult::No : vw::ModalResult::Ok;
        if (kind != vw::PromptKind::WriteError && !InsertNewDisk())
            return vw::ModalResult::Abort;
        return rules.PromptMayClose(kind, result) ? result : vw::ModalResult::Abort;
    }
    vw::ModalResult ShowDiskOptions(vw::DiskPromptRules& rules) override
    {
        vw::ModalResult result = vw::ModalResult::None;
        NoEraseView view;
        return rules.DiskOptionsMayClose(vw::DiskOption::UseCurrent, result, view) ? result : vw::ModalResult::Abort;
    }

private:
    std::string m_work;
    int m_diskKb;
    std::vector<std::string> m_holders;
};

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int RunDiskSet(const std::string& source, const std::string& work, int diskKb)
{
    fs::create_directories(work + "/state");
    DiskChanger disks(work, diskKb);
    vw::platform::PosixConfig config;
    // c: is the root file system, as on a user's machine: the source is listed by its full path.
    config.drives = {{'c', vw::platform::DriveType::Fixed, "/", false},
                     {'e', vw::platform::DriveType::Removable, disks.MountPoint(), false}};
    config.registryFile = work + "/state/registry";
    config.archiveStoreFile = work + "/state/archive.sqlite";
    config.machineFolder = work + "/state";
    config.guardFolder = work + "/state";
    if (!disks.InsertNewDisk()) {
        std::fprintf(stderr, "cannot mount a tmpfs disk (root is needed)\n");
        return 1;
    }
    auto platform = vw::platform::MakePosixPlatform(config);
    vw::platform::Install(platform.get());
    vw::InitDiskSpaceKludge();
    CountingSink sink;
    vw::InstallMessageSink(&sink);
    vw::UserName = "bench";

    vw::BackupLists lists(platform->UserRegistry());
    lists.SetListMode(vw::kSecondList);
    lists.SetDrive('e');
    std::string listed = "C:" + fs::absolute(source).lexically_normal().string();
    std::replace(listed.begin(), listed.end(), '/', '\\');
    lists.AddFolder(listed);
    vw::Run().DestinationRoot = "e:\\";
    CountingRunUi ui;
    const auto start = Clock::now();
    vw::DiskSetBackup(lists, ui, disks, vw::Run()).RunDiskSet();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.4f %d %ld %ld\n", seconds, disks.Disks(), ui.copies, ui.waits);
    std::fprintf(stderr, "errors: %d warnings: %d\n", vw::Run().ErrorCount, sink.warnings);
    vw::InstallMessageSink(nullptr);
    vw::platform::Install(nullptr);
    return vw::Run().ErrorCount == 0 && sink.warnings == 0 ? 0 : 1;
}

// Paths shaped like a user's documents: 1,000 folders of 1,000 files, about 60 characters each.
int WeighList(long count)
{
    const long before = ResidentKb();
    vw::DiskFileList files;
    for (long i = 0; i < count; ++i) {
        char folder[80];
        char name[40];
        std::snprintf(folder, sizeof folder, "C:\\Users\\john\\Documents\\Projects\\project-%04ld\\drafts", i / 1000);
        std::snprintf(name, sizeof name, "chapter-%07ld.docx", i);
        files.Append(folder, name);
    }
    const long after = ResidentKb();
    std::printf("%zu %ld\n", files.MemoryBytes(), (after - before) * 1024);
    return files.size() == static_cast<std::size_t>(count) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 5)
        return RunDiskSet(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "memory" && argc == 3)
        return WeighList(std::atol(argv[2]));
    std::fprintf(stderr, "usage: %s run SOURCE WORK DISK_KB | memory COUNT\n", argv[0]);
    return 2;
}
