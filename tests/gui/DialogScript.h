#pragma once
// Runs a script inside a dialog's modal loop, for window tests.

#include <QDialog>
#include <QTimer>

#include <functional>

namespace vw::test {

// Runs `script` once the dialog's modal loop runs; a dialog the script leaves open is closed with -1, so a
// failing test cannot hang.
inline int ExecWith(QDialog& dialog, const std::function<void()>& script)
{
    QTimer::singleShot(0, &dialog, script);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(-1);
    });
    safety.start(2000);
    return dialog.exec();
}

} // namespace vw::test
