// Pauses that keep the windows painted, and the wait cursor.
#include "platform/UiPause.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

void PauseWithWindowsAlive(std::chrono::milliseconds pause) {
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}
