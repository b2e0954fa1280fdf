#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

// What a user would see cut in a window at the current fonts: a caption
// wider or taller than its control, a grid header wider than its column, or
// two controls covering each other. One line per finding; none when every
// caption shows whole. The controls inside `skipped` are not looked at.
QStringList CutCaptions(const QWidget& window, const QWidget* skipped = nullptr);

// The fonts the windows are looked at in, as a test's data: column
// "pointSize", 0 for the desktop's font and 12 for a larger one.
void FontSizeRows();

// The application's font at `pointSize` points (0: as it is) while it lives,
// for windows made meanwhile.
class ApplicationFontSize {
public:
    explicit ApplicationFontSize(int pointSize);
    ~ApplicationFontSize();
    ApplicationFontSize(const ApplicationFontSize&) = delete;
    ApplicationFontSize& operator=(const ApplicationFontSize&) = delete;

private:
    QFont desktop_;
};
