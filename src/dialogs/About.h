#pragma once
// The about window: the program's name and version, the maker's web address, the update check, and the way to
// the instructions window.

#include <QDialog>

#include <functional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace vw {

// The maker's pages, opened in the user's browser.
extern const char* const kMakerHomeAddress;
extern const char* const kUpdateCheckAddress;

// Hands an address to the desktop; the about window does not look at the outcome.
using DocumentOpener = std::function<void(const std::string& address)>;

class Tfmabout : public QDialog {
    Q_OBJECT
public:
    explicit Tfmabout(QWidget* parent = nullptr);

    // Replaces the way addresses reach the desktop (OpenDocument by default).
    void SetDocumentOpener(DocumentOpener opener) { m_openDocument = std::move(opener); }

    void BitBtn3Click();
    void Label8Click();
    void BitBtn1Click();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label3 = nullptr; // credit line
    QLabel* Label4 = nullptr; // maker and years
    QLabel* Label8 = nullptr; // the maker's web address
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanel();
    void BuildButtons();
    QLabel* MakeLabel(const char* name, const QString& text, int pointSize, bool bold, QRect geometry);

    DocumentOpener m_openDocument;
};

} // namespace vw
