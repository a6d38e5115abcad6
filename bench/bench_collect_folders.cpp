// Times the folder collection over a real tree, for comparison with `find DIR -type d` (see collect_folders.sh).
//
//   bench_collect_folders make DIR COUNT   creates DIR with COUNT folders below it, ten per folder, breadth first
//   bench_collect_folders collect DIR [RUNS] maps DIR as drive c:, collects C:\ RUNS times after a warm-up run and
//                                           prints the best processor time (user and system) and the best wall time
//                                           in seconds, and the number of folders found
//
// Processor time is what the comparison rests on: on a shared machine the wall time measures the other load too.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lists/BackupLists.h"
#include "platform/Platform.h"
#include "platform/posix/PosixPlatform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFoldersPerFolder = 10;

int MakeTree(const fs::path& root, long count) {
    fs::create_directories(root);
    std::deque<fs::path> parents{root};
    long made = 0;
    while (made < count) {
        const fs::path parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < kFoldersPerFolder && made < count; ++i, ++made) {
            char name[32];
            std::snprintf(name, sizeof name, "Folder %02d", i);
            fs::create_directory(parent / name);
            parents.push_back(parent / name);
        }
    }
    return 0;
}

int Collect(const std::string& root, int runs) {
    const fs::path state = fs::temp_directory_path() / "vw-bench-state";
    vw::platform::PosixConfig config;
    config.drives = {{'c', vw::platform::DriveType::Fixed, fs::canonical(root).string(), false}};
    config.registryFile = (state / "registry").string();
    config.archiveStoreFile = (state / "archive.sqlite").string();
    config.machineFolder = (state / "machine").string();
    config.guardFolder = (state / "guards").string();
    const auto platform = vw::platform::MakePosixPlatform(config);
    vw::platform::Install(platform.get());

    double bestProcessor = 1e9;
    double bestWall = 1e9;
    std::size_t found = 0;
    for (int run = 0; run <= runs; ++run) { // run 0 only warms the caches
        std::vector<std::string> queue;
        vw::FolderSet folderSet;
        const std::clock_t processorStart = std::clock();
        const auto wallStart = std::chrono::steady_clock::now();
        vw::CollectFolders({"C:\\"}, queue, folderSet, [] { return true; });
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
        if (run > 0) {
            bestProcessor = std::min(bestProcessor, processor);
            bestWall = std::min(bestWall, wall.count());
        }
        found = folderSet.size();
    }
    vw::platform::Install(nullptr);
    std::printf("%.3f %.3f %zu\n", bestProcessor, bestWall, found);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4)
        return MakeTree(argv[2], std::atol(argv[3]));
    if (mode == "collect" && (argc == 3 || argc == 4))
        return Collect(argv[2], argc == 4 ? std::atoi(argv[3]) : 3);
    std::fprintf(stderr, "usage: %s make DIR COUNT | collect DIR [RUNS]\n", argv[0]);
    return 2;
}
