/*
 * Implements the engines' run interface by forwarding each call to the progress window, the
 * completion dialog or the main window, held by reference. Text goes in and out as std::string and
 * is converted to QString at each call.
 */
#include "app/QtRunUi.h"

#include <QCoreApplication>
#include <QLabel>
#include <QString>

#include "dialogs/CopyAnimation.h"
#include "dialogs/complete.h"
#include "dialogs/progress.h"

namespace vw {

QtRunUi::QtRunUi(QWidget& mainWindow, Tfmprogress& progress, Tfmcomplete& complete)
    : m_mainWindow(mainWindow), m_progress(progress), m_complete(complete) {}

void QtRunUi::PumpEvents() {
    // Lets queued input and repaints run between steps of a long run, so the windows stay
    // responsive.
    QCoreApplication::processEvents();
}

void QtRunUi::ShowProgress() {
    m_progress.show();
}

void QtRunUi::CloseProgress() {
    m_progress.close();
}

std::string QtRunUi::ActionLine() {
    // Reads the label directly, while setting goes through the window's SetAction.
    return m_progress.lblaction->text().toStdString();
}

void QtRunUi::SetActionLine(const std::string& text) {
    m_progress.SetAction(QString::fromStdString(text));
}

std::string QtRunUi::FileLine() {
    return m_progress.FileName().toStdString();
}

void QtRunUi::SetFileLine(const std::string& text) {
    m_progress.SetFileName(QString::fromStdString(text));
}

void QtRunUi::SetAnimation(bool active) {
    m_progress.anprogress->SetActive(active);
}

void QtRunUi::SetCompletionCount(const std::string& text) {
    m_complete.lblnumber->setText(QString::fromStdString(text));
}

void QtRunUi::ShowCompletion() {
    // Blocks until the user closes the completion dialog.
    m_complete.exec();
}

void QtRunUi::FocusMainWindow() {
    m_mainWindow.activateWindow();
}

} // namespace vw
