#pragma once
// The instructions window: the user manual, a rich-text document compiled into the program, in a sizeable
// window that keeps its minimum size and keeps its Close button centred.

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;
class QWidget;

namespace vw {

class TFormSizeLimit;

// The path of the program's resource of the given type and name, both compared without regard to case;
// empty when there is none.
QString FindProgramResource(const QString& type, const QString& name);

class TFmInstructions : public QDialog {
    Q_OBJECT
public:
    explicit TFmInstructions(QWidget* parent = nullptr);

    void FormCreate();
    void FormResize();

    QTextEdit* rtinstructions = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnclose = nullptr;
    TFormSizeLimit* fslinstructions = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildSizeLimit();
    void LoadManual();
};

} // namespace vw
