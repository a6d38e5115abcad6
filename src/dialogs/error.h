#pragma once
// The error details window: the heading lines and the run's error log, one line per file the run could not
// copy, opened from the completion dialog. Leaving it, by its Close button or its close box, ends with
// finished(), on which the completion dialog closes too.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vw {

class TFormSizeLimit;

class TFmDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFmDetails(QWidget* parent = nullptr);

    QPlainTextEdit* memerror2;
    QWidget* Panel1;
    QPushButton* BitBtn1;
    TFormSizeLimit* fsldetails;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeControls();
    void MakeSizeLimit();
    void TakeDesignOuterSize();
    void FormResize();

    bool m_designSizePending = true;
};

} // namespace vw
