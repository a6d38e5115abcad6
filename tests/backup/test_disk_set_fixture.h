#pragma once
// The disk-set tests' common ground: a c: tree for the sources, a removable e: whose disks the rig
// inserts and ejects, the user "john", the Second list aimed at e:, and a scripted UI for each run.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/lists/BackupLists.h"
#include "backup/BeginBackup.h"
#include "backup/DiskSet.h"
#include "backup/RunState.h"
#include "support/ACL.h"
#include "support/DiskSpaceKludge.h"
#include "support/RemovableRig.h"
#include "support/ScriptedRunUi.h"
#include "support/TempTree.h"

namespace vw::test {

class DiskSetFixture : public ::testing::Test {
protected:
    explicit DiskSetFixture(platform::DriveType driveType = platform::DriveType::Removable) {
        auto config = MakeTestConfig(m_tree);
        m_drive = std::filesystem::canonical(m_tree.MakeOutsideFolder("drive-e")).string();
        MapDrive(config, 'e', driveType, m_drive);
        m_platform = platform::MakePosixPlatform(config);
        m_scoped = std::make_unique<ScopedPlatform>(*m_platform);
        InitDiskSpaceKludge(); // a start-up value: how drive space is measured
        UserName = "john";
        vw::Run() = RunState{};
        vw::Run().DestinationRoot = "e:\\";
        m_lists = std::make_unique<BackupLists>(m_platform->UserRegistry());
        m_lists->SetListMode(kSecondList);
        m_lists->SetDrive('e');
    }

    RemovableRig& Rig() {
        if (!m_rig)
            m_rig = std::make_unique<RemovableRig>(m_drive, m_tree.MakeOutsideFolder("disks"));
        return *m_rig;
    }

    // The Backup button, with a fresh scripted UI that `script` prepares.
    std::unique_ptr<ScriptedRunUi> Backup(const std::function<void(ScriptedRunUi&)>& script = {}) {
        auto ui = std::make_unique<ScriptedRunUi>();
        if (script)
            script(*ui);
        BeginBackup(*m_lists, *ui, *ui);
        EXPECT_EQ(ui->PressesLeft(), 0u) << "the run ended before the script did";
        return ui;
    }

    void ListFolder(const std::string& relative) { m_lists->AddFolder(m_tree.WindowsPath(relative)); }

    // A source file of `bytes` bytes under c:.
    void MakeSource(const std::string& relative, std::size_t bytes, char fill = 'x') {
        m_tree.MakeFile(relative, std::string(bytes, fill));
    }

    static std::string Backed(const std::string& relative) { return "john Second backup/" + relative; }
    static std::string MarkerName() { return "john SecondQX.qxb"; }
    static std::string MarkerFor(int disk) { return vw::Run().RunStamp + "\r\n" + std::to_string(disk) + "\r\n"; }
    std::string Source(const std::string& relative) const { return m_tree.WindowsPath(relative); }

    TempTree m_tree;
    std::string m_drive;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<ScopedPlatform> m_scoped;
    std::unique_ptr<BackupLists> m_lists;
    std::unique_ptr<RemovableRig> m_rig; // after the tree: every mount is undone before the tree goes
};

} // namespace vw::test
