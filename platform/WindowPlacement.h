#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Where windows go so that each stays reachable and readable.

// The top left corner for `window` that covers as little of `keepClear` as
// it can within `screen`: where it is when it covers nothing there,
// otherwise below, above, right or left of `keepClear`, the first of these
// that covers least.
QPoint PlaceClearOf(const QRect& window, const QRect& keepClear, const QRect& screen);

// The step between cascaded document windows: one title bar, so that every
// title stays in sight.
int CascadeStep(const QMdiSubWindow& window);

// A new document window's place: the first place of a cascade, from the
// top left, that no other window takes and where the window stays inside
// the frame; the top left when there is none.
QPoint NewWindowPlace(const QMdiArea& area, const QMdiSubWindow& window);

// The frame's document windows in a cascade, each at `size` (so that its
// columns show whole) as far as the frame has room, their order kept.
void Cascade(QMdiArea& area, QSize size);
