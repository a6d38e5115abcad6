/*
 * Shows the program's message boxes as modal Qt boxes whose parent is the active window. Every
 * entry point goes through one helper, which builds the box, sets its default button and runs it
 * until it closes.
 */
#include "app/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace vw {

namespace {

QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const std::string& title, const std::string& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred) {
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons,
                    QApplication::activeWindow());
    box.setDefaultButton(preferred);
    // exec returns the pressed button's value as an int, which is cast back to the button type.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void QtMessageSink::Warning(const std::string& title, const std::string& text) {
    ShowBox(QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageSink::Question(const std::string& title, const std::string& text) {
    // Only Yes gives true; No or any other result gives false.
    return ShowBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void ShowStandardErrorBox(const std::string& message) {
    ShowBox(QMessageBox::Critical, QApplication::applicationName().toStdString(), message, QMessageBox::Ok,
            QMessageBox::Ok);
}

} // namespace vw
