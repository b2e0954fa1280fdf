// A grid of texts with a fixed header row and column, and rows dragged to new places.

#include "platform/StringGrid.h"

#include "platform/VirtualKey.h"

#include <algorithm>
#include <optional>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// The fixed column: as narrow as asked, whatever its labels would need.
class FixedColumnHeader : public QHeaderView {
public:
    explicit FixedColumnHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

    void SetWidth(int width) {
        width_ = width;
        updateGeometry();
    }

    QSize sizeHint() const override { return {width_, QHeaderView::sizeHint().height()}; }

private:
    int width_ = 8;
};

} // namespace

StringGrid::StringGrid(int columns, QWidget* parent) : QTableWidget(1, columns - 1, parent) {
    auto* fixedColumn = new FixedColumnHeader(this);
    setVerticalHeader(fixedColumn);
    fixedColumn->setSectionsClickable(false);
    fixedColumn->setSectionsMovable(true);
    fixedColumn->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(1);
    connect(fixedColumn, &QHeaderView::sectionMoved, this, &StringGrid::HeaderSectionMoved);

    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    for (int col = 0; col < columnCount(); ++col)
        setHorizontalHeaderItem(col, new QTableWidgetItem);
    LabelFixedCells(0);
    KeepACurrentRow();
}

void StringGrid::SetRowCount(int rows) {
    const int before = rowCount();
    setRowCount(std::max(rows, 2) - 1);
    LabelFixedCells(before);
    KeepACurrentRow();
}

// Like a classic grid, there is always a current row: the first one at start,
// the last one left when rows are taken away below it.
void StringGrid::KeepACurrentRow() {
    if (currentIndex().isValid() || columnCount() == 0)
        return;
    selectionModel()->setCurrentIndex(model()->index(rowCount() - 1, 0),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

// A grid is filled cell by cell. The view, and with it the accessibility
// layer of a screen reader, hears of the changes once, as one range, when
// the filling is done: not once a cell, which makes a reader walk every cell
// of a large test.
void StringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        QTableWidget::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (changedCells_.isNull())
        QMetaObject::invokeMethod(this, &StringGrid::ReportChangedCells, Qt::QueuedConnection);
    changedCells_ = changedCells_.united(QRect(QPoint(topLeft.column(), topLeft.row()),
                                               QPoint(bottomRight.column(), bottomRight.row())));
}

void StringGrid::ReportChangedCells() {
    const QRect cells = changedCells_.intersected(QRect(0, 0, columnCount(), rowCount()));
    changedCells_ = QRect();
    if (!cells.isEmpty())
        QTableWidget::dataChanged(model()->index(cells.top(), cells.left()),
                                  model()->index(cells.bottom(), cells.right()), {});
}

QString StringGrid::Cell(int col, int row) const {
    const QTableWidgetItem* cell = nullptr;
    if (row == 0)
        cell = col > 0 ? horizontalHeaderItem(col - 1) : nullptr;
    else if (col == 0)
        cell = verticalHeaderItem(row - 1);
    else
        cell = item(row - 1, col - 1);
    return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    if (row == 0) {
        if (col > 0)
            horizontalHeaderItem(col - 1)->setText(text);
    } else if (col == 0) {
        verticalHeaderItem(row - 1)->setText(text);
    } else if (QTableWidgetItem* cell = item(row - 1, col - 1)) {
        cell->setText(text);
    } else {
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
    }
}

void StringGrid::FillRows(int rows, const std::function<QString(int col, int row)>& text) {
    SetRowCount(rows + 1);
    {
        // The model's signals would reach the view once a cell; it hears of them all below.
        const QSignalBlocker quiet(model());
        for (int row = 1; row <= rows; ++row)
            for (int col = 1; col < ColCount(); ++col) {
                if (QTableWidgetItem* cell = item(row - 1, col - 1))
                    cell->setText(text(col, row));
                else
                    setItem(row - 1, col - 1, new QTableWidgetItem(text(col, row)));
            }
    }
    if (rows > 0 && columnCount() > 0)
        emit model()->dataChanged(model()->index(0, 0),
                                  model()->index(rows - 1, columnCount() - 1));
}

void StringGrid::ClearRow(int row) {
    for (int col = 0; col < ColCount(); ++col)
        SetCell(col, row, QString());
}

void StringGrid::SetColWidth(int col, int width) {
    if (col == 0)
        static_cast<FixedColumnHeader*>(verticalHeader())->SetWidth(width);
    else
        setColumnWidth(col - 1, width);
}

void StringGrid::FitHeaders(int giver, int gridWidth) {
    QHeaderView* header = horizontalHeader();
    const int giverSection = giver - 1;
    int others = 0;
    for (int section = 0; section < columnCount(); ++section) {
        if (section == giverSection)
            continue;
        setColumnWidth(section, std::max(columnWidth(section), header->sectionSizeHint(section)));
        others += columnWidth(section);
    }
    const int room = gridWidth - 2 * frameWidth() - verticalHeader()->sizeHint().width() -
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setColumnWidth(giverSection, std::max(std::min(columnWidth(giverSection), room - others),
                                          header->sectionSizeHint(giverSection)));
}

void StringGrid::SetDefaultRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height() + 2));
}

int StringGrid::SelectionTop() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return Row();
    int top = ranges.first().topRow();
    for (const QTableWidgetSelectionRange& range : ranges)
        top = std::min(top, range.topRow());
    return top + 1;
}

int StringGrid::SelectionBottom() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return Row();
    int bottom = ranges.first().bottomRow();
    for (const QTableWidgetSelectionRange& range : ranges)
        bottom = std::max(bottom, range.bottomRow());
    return bottom + 1;
}

void StringGrid::SetRangeSelect(bool range) {
    setSelectionMode(range ? ContiguousSelection : SingleSelection);
}

bool StringGrid::FocusCell(int col, int row) {
    const QModelIndex index = model()->index(row - 1, col - 1);
    if (!index.isValid() || !MaySelect(index))
        return false;
    setCurrentIndex(index);
    return true;
}

void StringGrid::SetRowMoving(bool allowed) {
    verticalHeader()->setSectionsMovable(allowed);
}

bool StringGrid::RowMoving() const {
    return verticalHeader()->sectionsMovable();
}

void StringGrid::MoveRow(int from, int to) {
    if (!RowMoving() || from < 1 || to < 1 || from >= RowCount() || to >= RowCount() || from == to)
        return;
    MoveRowTexts(from - 1, to - 1);
    emit RowMoved(from, to);
}

std::optional<StringGrid::CursorAction> StringGrid::CursorActionOf(int key) {
    switch (key) {
    case Qt::Key_Up:
        return MoveUp;
    case Qt::Key_Down:
        return MoveDown;
    case Qt::Key_Left:
        return MoveLeft;
    case Qt::Key_Right:
        return MoveRight;
    case Qt::Key_PageUp:
        return MovePageUp;
    case Qt::Key_PageDown:
        return MovePageDown;
    case Qt::Key_Home:
        return MoveHome;
    case Qt::Key_End:
        return MoveEnd;
    default:
        return std::nullopt;
    }
}

bool StringGrid::MaySelect(const QModelIndex& index) {
    bool canSelect = true;
    emit SelectCell(index.column() + 1, index.row() + 1, canSelect);
    return canSelect;
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return; // the right button only opens the popup menu
    if (MaySelect(index))
        QTableWidget::mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    if (index == currentIndex() || MaySelect(index))
        QTableWidget::mouseMoveEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(VirtualKeyCode(event->key(), event->modifiers()));
    const std::optional<CursorAction> action = CursorActionOf(event->key());
    if (!action) {
        event->ignore(); // the grid is read-only: no typing, no search
        return;
    }
    const QModelIndex target = moveCursor(*action, event->modifiers());
    if (target.isValid() && target != currentIndex() && !MaySelect(target))
        return;
    QTableWidget::keyPressEvent(event);
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_)
        popupMenu_->exec(event->globalPos());
}

// The header has only shown the move: put its sections back and move the
// row's texts instead, so that every row stays where its index says.
void StringGrid::HeaderSectionMoved(int, int oldVisual, int newVisual) {
    {
        const QSignalBlocker blocker(verticalHeader());
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    MoveRow(oldVisual + 1, newVisual + 1);
    viewport()->update();
}

void StringGrid::MoveRowTexts(int fromIndex, int toIndex) {
    const bool wasCurrent = currentRow() == fromIndex;
    const int col = std::max(currentColumn(), 0);
    QList<QTableWidgetItem*> texts;
    for (int c = 0; c < columnCount(); ++c)
        texts.append(takeItem(fromIndex, c));
    QTableWidgetItem* label = takeVerticalHeaderItem(fromIndex);
    removeRow(fromIndex);
    insertRow(toIndex);
    for (int c = 0; c < columnCount(); ++c)
        if (texts[c])
            setItem(toIndex, c, texts[c]);
    setVerticalHeaderItem(toIndex, label ? label : new QTableWidgetItem);
    if (wasCurrent)
        selectionModel()->setCurrentIndex(model()->index(toIndex, col),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
}

// The fixed column's cells are blank, not the row numbers a header shows by itself; they are
// labelled in one step, the header told once.
void StringGrid::LabelFixedCells(int firstRow) {
    if (firstRow >= rowCount())
        return;
    {
        const QSignalBlocker quiet(model());
        for (int row = firstRow; row < rowCount(); ++row)
            if (!verticalHeaderItem(row))
                setVerticalHeaderItem(row, new QTableWidgetItem);
    }
    emit model()->headerDataChanged(Qt::Vertical, firstRow, rowCount() - 1);
}
