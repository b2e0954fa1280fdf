// Where windows go so that each stays reachable and readable.

#include "platform/WindowPlacement.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace {

QPoint Inside(const QRect& window, const QRect& screen) {
    return {std::clamp(window.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - window.width())),
            std::clamp(window.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - window.height()))};
}

qint64 Covered(const QRect& window, const QRect& keepClear) {
    const QRect common = window.intersected(keepClear);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// How many steps down and right fit before a window of `size` leaves `room`.
int Places(QSize room, QSize size, int step) {
    const int down = (room.height() - size.height()) / step + 1;
    const int right = (room.width() - size.width()) / step + 1;
    return std::max(1, std::min(down, right));
}

} // namespace

QPoint PlaceClearOf(const QRect& window, const QRect& keepClear, const QRect& screen) {
    const QSize size = window.size();
    const QPoint candidates[] = {
        window.topLeft(),
        {window.x(), keepClear.bottom() + 1},
        {window.x(), keepClear.top() - size.height()},
        {keepClear.right() + 1, window.y()},
        {keepClear.left() - size.width(), window.y()},
    };
    QPoint best = Inside(window, screen);
    qint64 leastCovered = Covered(QRect(best, size), keepClear);
    for (const QPoint& candidate : candidates) {
        const QPoint place = Inside(QRect(candidate, size), screen);
        const qint64 covered = Covered(QRect(place, size), keepClear);
        if (covered < leastCovered) {
            best = place;
            leastCovered = covered;
        }
    }
    return best;
}

int CascadeStep(const QMdiSubWindow& window) {
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window) +
           window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
}

QPoint NewWindowPlace(const QMdiArea& area, const QMdiSubWindow& window) {
    const int step = CascadeStep(window);
    const QSize room = area.viewport()->size();
    const int places = Places(room, window.size(), step);
    // The first place no other window takes.
    QList<QPoint> taken;
    for (const QMdiSubWindow* other : area.subWindowList())
        if (other != &window && !other->isHidden())
            taken << other->pos();
    for (int i = 0; i < places; ++i)
        if (!taken.contains(QPoint(i * step, i * step)))
            return {i * step, i * step};
    return {0, 0};
}

void Cascade(QMdiArea& area, QSize size) {
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    if (windows.isEmpty())
        return;
    const int step = CascadeStep(*windows.first());
    const QSize room = area.viewport()->size();
    const QSize fitting = room.isEmpty() ? size : size.boundedTo(room);
    const int places = Places(room, fitting, step);
    int place = 0;
    for (QMdiSubWindow* window : windows) {
        if (window->isHidden())
            continue;
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
        const int offset = (place++ % places) * step;
        window->setGeometry(QRect(QPoint(offset, offset), fitting));
    }
}
