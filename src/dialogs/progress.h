#pragma once
// The progress window: stays on screen, modeless, for the whole of a backup run and keeps the main window
// disabled meanwhile, so its Abort button is the user's way to stop the run between files.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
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
    // Writes the file line and repaints it at once, or within one frame when it was repainted less than a
    // frame ago: a pass over a full disk names tens of thousands of files a second, and painting each one
    // would cost far more than testing it.
    void SetFileName(const QString& text);
    // The file line's latest text, painted or about to be.
    QString FileName() const { return m_fileName; }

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
    void PaintFileName();

    QWidget* m_mainWindow;
    QString m_fileName;
    QElapsedTimer m_sinceFilePaint;
    QTimer m_filePaintDue;
};

} // namespace vw
