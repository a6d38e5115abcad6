// Times one fixed-drive backup run without a window, for bench/fixed_backup.sh.
//
//   bench_fixed_backup run   SOURCE DEST STATE   one Main run of SOURCE into DEST; prints seconds
//   bench_fixed_backup abort SOURCE DEST STATE   starts a Main run, requests a stop after 0.5 s and prints
//                                                how long the run took to end after the request
// STATE holds the registry stand-in and the archive store, so repeated runs are incremental.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "QuietRunUi.h"
#include "app/lists/BackupLists.h"
#include "backup/FixedDriveBackup.h"
#include "backup/RunState.h"
#include "backup/RunUi.h"
#include "platform/Platform.h"
#include "platform/posix/PosixPlatform.h"
#include "support/ACL.h"

namespace {

using Clock = std::chrono::steady_clock;

using vw::bench::QuietRunUi;

// Peak resident size of this process in kB, as the kernel reports it.
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s run|abort SOURCE DEST STATE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    vw::platform::PosixConfig config;
    // c: is the root folder, as on a real machine; SOURCE is listed by its path on c:.
    config.drives = {{'c', vw::platform::DriveType::Fixed, "/", false},
                     {'d', vw::platform::DriveType::Fixed, argv[3], false}};
    const std::string state = argv[4];
    config.registryFile = state + "/registry";
    config.archiveStoreFile = state + "/archive.sqlite";
    config.machineFolder = state;
    config.guardFolder = state;
    auto platform = vw::platform::MakePosixPlatform(config);
    vw::platform::Install(platform.get());
    vw::UserName = "bench";

    vw::BackupLists lists(platform->UserRegistry());
    lists.SetDrive('d');
    std::string source = std::string("C:") + argv[2];
    std::replace(source.begin(), source.end(), '/', '\\');
    lists.AddFolder(source);
    vw::Run().DestinationRoot = "d:\\";
    QuietRunUi ui;
    Clock::time_point stopRequested{};
    const auto start = Clock::now();
    if (mode == "abort") {
        ui.onPump = [&] {
            if (stopRequested == Clock::time_point{} && SecondsSince(start) > 0.5) {
                stopRequested = Clock::now();
                vw::Run().AbortRequested = true;
            }
        };
    }
    vw::FixedDriveBackup(lists, ui, vw::Run()).RunFixedDriveBackup();
    if (mode == "abort")
        std::printf("%.4f\n", stopRequested == Clock::time_point{} ? -1.0 : SecondsSince(stopRequested));
    else
        std::printf("%.4f\n", SecondsSince(start));
    std::fprintf(stderr, "errors: %d peak-rss-kb: %ld\n", vw::Run().ErrorCount, PeakResidentKb());
    vw::platform::Install(nullptr);
    return 0;
}
