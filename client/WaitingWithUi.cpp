/*
 * Builds a lock wait whose pauses run a nested event loop instead of sleeping.
 */
#include "WaitingWithUi.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

LockWaiting WaitingWithUi(std::chrono::milliseconds giveUpAfter) {
    LockWaiting waiting;
    waiting.GiveUpAfter = giveUpAfter;
    waiting.Pause = [](std::chrono::milliseconds pause) {
        QEventLoop loop;
        QTimer::singleShot(pause, &loop, &QEventLoop::quit);
        // Input events are held back, not dropped; they arrive once the outer loop runs again.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return waiting;
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}
