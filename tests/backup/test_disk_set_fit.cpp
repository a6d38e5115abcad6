// Which file goes onto the disk in the drive: the room rule of a pass, measured on real tmpfs disks whose
// clusters are 4096 bytes.

#include <fstream>

#include "test_disk_set_fixture.h"

namespace vw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDiskKb = 512;

class DiskSetFit : public DiskSetFixture {
protected:
    std::function<void()> InsertNewDisk() {
        return [this] { Rig().InsertNew(kDiskKb); };
    }
    static std::string Contents(std::size_t bytes, char fill) { return std::string(bytes, fill); }
};

// The folders come in sorted order: a large file fits first, a middle one waits for the next disk, and the
// smaller files behind it still fill the room that is left; a file that cannot be measured is given up.
TEST_F(DiskSetFit, SmallerFilesBehindAWaitingOneFillTheDisk) {
    VW_WITH_MOUNTS();
    MakeSource("docs/a/big.bin", 400000, 'b');
    MakeSource("docs/b/middle.bin", 200000, 'm'); // 49 clusters: more than the ~29 left, less than total - reserve
    MakeSource("docs/c/small.bin", 40000, 's');
    MakeSource("docs/d/empty.txt", 0);
    m_tree.MakeFolder("docs/e");
    fs::create_symlink(m_tree.Path("docs/nowhere"), m_tree.Path("docs/e/dangling"));
    ListFolder("docs");
    const int first = Rig().InsertNew(kDiskKb);

    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
    });

    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"progress shown", "prompt: disk full", "progress closed",
                                                      "completion: 1", "focus main window"}));
    EXPECT_EQ(Rig().ReadDiskFile(first, Backed("docs/a/big.bin")), Contents(400000, 'b'));
    EXPECT_EQ(Rig().ReadDiskFile(first, Backed("docs/c/small.bin")), Contents(40000, 's'));
    EXPECT_TRUE(Rig().DiskHas(first, Backed("docs/d/empty.txt")));
    EXPECT_FALSE(Rig().DiskHas(first, Backed("docs/b/middle.bin")));
    EXPECT_EQ(Rig().ReadDiskFile(first + 1, Backed("docs/b/middle.bin")), Contents(200000, 'm'));
    EXPECT_EQ(vw::Run().ErrorLog,
              std::vector<std::string>{"<<COULD NOT OPEN FILE...>> " + Source("docs\\e\\dangling")});
    EXPECT_EQ(vw::Run().ErrorCount, 1);
}

// A disk used as it is: the old copy's clusters count as room, since the new copy replaces it. A file of
// exactly two clusters needs three, so it waits when two are free.
TEST_F(DiskSetFit, AnOldCopyCountsAsRoomAndAnExactMultipleNeedsAClusterMore) {
    VW_WITH_MOUNTS();
    MakeSource("docs/a/report.bin", 150000, 'n');
    MakeSource("docs/b/exact.bin", 8192, 'x');
    ListFolder("docs");
    const int used = Rig().InsertNew(kDiskKb);
    fs::create_directories(Rig().DiskPath(used, Backed("docs/a")));
    std::ofstream(Rig().DiskPath(used, Backed("docs/a/report.bin")), std::ios::binary) << Contents(150000, 'o');
    Rig().Fill(used, 3 * 4096); // the marker takes one of the three clusters

    const auto ui = Backup([&](ScriptedRunUi& script) {
        script.PressDiskOption(DiskOption::UseCurrent);
        script.PressPrompt(PromptKind::DiskFull, ModalResult::Ok, InsertNewDisk());
    });

    EXPECT_EQ(ui->Events(), (std::vector<std::string>{"disk options", "progress shown", "prompt: disk full",
                                                      "progress closed", "completion: 0", "focus main window"}));
    EXPECT_EQ(Rig().ReadDiskFile(used, Backed("docs/a/report.bin")), Contents(150000, 'n'));
    EXPECT_FALSE(Rig().DiskHas(used, Backed("docs/b/exact.bin")));
    EXPECT_EQ(Rig().ReadDiskFile(used + 1, Backed("docs/b/exact.bin")), Contents(8192, 'x'));
}

} // namespace
} // namespace vw::test
