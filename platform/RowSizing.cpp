// Dragging a grid's row heights without a row header.

#include "platform/RowSizing.h"

#include <algorithm>
#include <cstdlib>

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace {

// How near the line under a row the pointer takes hold of it.
constexpr int GripDistance = 3;

class RowSizer : public QObject {
public:
    explicit RowSizer(QTableView& grid) : QObject(&grid), grid_(grid) {
        grid.viewport()->setMouseTracking(true);
        grid.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            sizedRow_ = RowWithLineAt(Y(mouse));
            if (sizedRow_ < 0)
                return false;
            grabOffset_ = LineUnder(sizedRow_) - Y(mouse);
            return true;
        }
        case QEvent::MouseMove:
            return Move(Y(static_cast<QMouseEvent*>(event)));
        case QEvent::MouseButtonRelease:
            if (sizedRow_ < 0)
                return false;
            sizedRow_ = -1;
            return true;
        default:
            return false;
        }
    }

private:
    static int Y(const QMouseEvent* mouse) { return mouse->position().toPoint().y(); }

    // Resizes the row held, or shows whether a line could be taken here.
    bool Move(int y) {
        if (sizedRow_ < 0) {
            if (RowWithLineAt(y) >= 0)
                grid_.viewport()->setCursor(Qt::SplitVCursor);
            else
                grid_.viewport()->unsetCursor();
            return false;
        }
        const int minimum = grid_.verticalHeader()->minimumSectionSize();
        const int line = y + grabOffset_;
        grid_.setRowHeight(sizedRow_,
                           std::max(minimum, line - grid_.rowViewportPosition(sizedRow_)));
        return true;
    }

    // The row whose lower line lies within reach of `y`, or -1.
    int RowWithLineAt(int y) const {
        const int row = grid_.rowAt(y - GripDistance);
        return row >= 0 && std::abs(LineUnder(row) - y) <= GripDistance ? row : -1;
    }

    int LineUnder(int row) const { return grid_.rowViewportPosition(row) + grid_.rowHeight(row); }

    QTableView& grid_;
    int sizedRow_ = -1;
    // From the pointer to the line it holds.
    int grabOffset_ = 0;
};

} // namespace

void AllowRowSizing(QTableView& grid) {
    new RowSizer(grid);
}
