#pragma once

#include <QWidget>

// Shows a window of the program, or brings it back if it is open already,
// above the others and active.
inline void ShowInFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
