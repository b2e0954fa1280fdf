// Waiting on a dialog shown without making the program modal.

#include "platform/WaitWhile.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

void WaitWhileOpen(QWidget& dialog, const bool& open) {
    const QPointer<QWidget> alive = &dialog;
    while (alive && open) {
        // Only from the program's own windows: another program keeps what it has.
        const QWidget* active = QApplication::activeWindow();
        if (active && active != &dialog && dialog.isVisible())
            dialog.activateWindow();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
