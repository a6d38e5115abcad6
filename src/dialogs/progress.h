#pragma once
// The progress window: stays on screen, modeless, for the whole of a backup run and keeps the main window
// disabled meanwhile, so its Abort button is the user's way to stop the run between files.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vw {

class CopyAnimation;

class Tfmprogress : public QWidget {
    Q_OBJECT
public:
    // The window is deliberately not a child of the main window: disabling the main window would disable
    // every child window with it, Abort included.
    explicit Tfmprogress(QWidget* mainWindow);

    // Writes the action line and repaints it at once; returns false, repainting nothing, when the line
    // already shows the text.
    bool SetAction(const QString& text);
    // Writes the file line and repaints it at once.
    void SetFileName(const QString& text);

    QLabel* lblaction;
    QLabel* lblfilename;
    CopyAnimation* anprogress;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* MakeLineLabel(const char* name, const QString& designText, int top);
    void FormShow();
    void FormClose();
    void BitBtn1Click();

    QWidget* m_mainWindow;
};

} // namespace vw
