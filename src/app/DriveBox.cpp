/*
 * Implements the drive combo box, which holds one lower-case letter in m_drive and lists the
 * drives the platform reports. RefreshDrives rebuilds the entries, each carrying its letter as
 * item data, and then ShowHeldDrive selects the entry holding m_drive again. A pick by the user
 * goes through PickEntry to SetDrive, which raises Changed only for a new letter.
 */
#include "app/DriveBox.h"

#include <QStyle>

#include <cctype>

namespace vw {

namespace {

char LowerLetter(char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

QStyle::StandardPixmap IconOf(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable:
        return QStyle::SP_DriveFDIcon;
    case platform::DriveType::Remote:
        return QStyle::SP_DriveNetIcon;
    case platform::DriveType::CdRom:
        return QStyle::SP_DriveCDIcon;
    default:
        return QStyle::SP_DriveHDIcon;
    }
}

} // namespace

std::string DriveEntryText(const platform::DriveDescription& drive) {
    // For example, letter 'C' with volume "System" gives "c: [System]"; a remote drive gives "c:
    // System".
    std::string text{LowerLetter(drive.letter), ':'};
    if (drive.volumeName.empty())
        return text;
    if (drive.type == platform::DriveType::Remote)
        return text + " " + drive.volumeName;
    return text + " [" + drive.volumeName + "]";
}

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent) {
    // Fills the list before the pick signal is connected; no entry is selected yet, since m_drive
    // starts at '\0'.
    RefreshDrives();
    connect(this, &QComboBox::activated, this, &DriveBox::PickEntry);
}

void DriveBox::SetDrive(char letter) {
    const char lower = LowerLetter(letter);
    if (lower == m_drive)
        return;
    m_drive = lower;
    ShowHeldDrive();
    emit Changed();
}

void DriveBox::RefreshDrives() {
    // Clearing drops the selection; ShowHeldDrive restores it afterwards.
    clear();
    for (const auto& drive : platform::Current().ListDrives())
        addItem(style()->standardIcon(IconOf(drive.type)), QString::fromStdString(DriveEntryText(drive)),
                QChar(LowerLetter(drive.letter)));
    ShowHeldDrive();
}

void DriveBox::showPopup() {
    // Reads the drives afresh, so the popup shows media that came or went.
    RefreshDrives();
    QComboBox::showPopup();
}

// A letter that is not in the list selects no entry; the box then shows the bare letter.
void DriveBox::ShowHeldDrive() {
    setPlaceholderText(m_drive == '\0' ? QString() : QString(QChar(m_drive)) + ':');
    // findData gives -1 for a letter not listed, which leaves the placeholder showing.
    setCurrentIndex(findData(QChar(m_drive)));
}

void DriveBox::PickEntry(int index) {
    const QVariant letter = itemData(index);
    if (letter.isValid())
        SetDrive(static_cast<char>(letter.toChar().toLatin1()));
}

} // namespace vw
