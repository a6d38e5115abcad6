#pragma once
// The completion dialog at the end of a run that was not stopped: one sentence with the number of files the
// run could not copy, and a Details button that lists them in the error details window.

#include <QDialog>
#include <QString>

#include "backup/RunState.h"

class QLabel;
class QPushButton;

namespace vw {

class TFmDetails;

// What the error details window shows for a run: the heading lines, then every line of the error log.
QString ErrorDetailsText(const RunState& run);

class Tfmcomplete : public QDialog {
    Q_OBJECT
public:
    // Leaving the details window, by any way, closes this dialog too.
    explicit Tfmcomplete(TFmDetails& details, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblnumber;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* MakeLabel(const char* name, const QString& text, int left, int top);
    void MakeButtons();
    void BitBtn1Click();

    TFmDetails& m_details;
};

} // namespace vw
