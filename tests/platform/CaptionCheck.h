#pragma once

#include <QStringList>

class QWidget;

// What a user would see cut in a window at the current fonts: a caption
// wider or taller than its control, a grid header wider than its column, or
// two controls covering each other. One line per finding; none when every
// caption shows whole. The controls inside `skipped` are not looked at.
QStringList CutCaptions(const QWidget& window, const QWidget* skipped = nullptr);
