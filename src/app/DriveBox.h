#pragma once
// The drive combo box: lists the letter drives with their volume names and holds one letter, always lower
// case, which may name a drive that is not present at the moment.

#include <QComboBox>

#include <string>

#include "platform/Platform.h"

namespace vw {

// How one drive reads in the list: "c: [volume]", "x: server/share" for a network drive, "a:" for a drive
// without a volume.
std::string DriveEntryText(const platform::DriveDescription& drive);

class DriveBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveBox(QWidget* parent = nullptr);

    char Drive() const { return m_drive; }
    // Lower-cases the letter; raises Changed when it differs from the letter held.
    void SetDrive(char letter);
    // Reads the drives again, for media that came or went, keeping the letter held.
    void RefreshDrives();

    void showPopup() override;

signals:
    // The letter changed: picked by the user or set to a different one.
    void Changed();

private:
    void ShowHeldDrive();
    void PickEntry(int index);

    char m_drive = '\0';
};

} // namespace vw
