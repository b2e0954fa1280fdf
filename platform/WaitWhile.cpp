#include "WaitWhile.h"

#include <QCoreApplication>
#include <QEventLoop>

void WaitWhile(const std::function<bool()>& condition) {
    while (condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
