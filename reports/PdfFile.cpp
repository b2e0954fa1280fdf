// Laying a report out on a printer's or a PDF's pages.

#include "reports/PdfFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Room under the text of a page for its number.
constexpr qreal FooterPoints = 20;
constexpr qreal PageNumberPoints = 8;
// The widest border of a table, in pixels of a screen (96 dpi).
constexpr qreal WidestBorder = 2;

// The block right before the table.
QTextBlock BlockAbove(const QTextTable& table) {
    return table.cellAt(0, 0).firstCursorPosition().block().previous();
}

// What goes to a new page with the table: the paragraphs right above it that introduce it (a
// caption, a note) up to and with their heading; none past another table. The empty block Qt
// keeps beside a table does not count.
QTextBlock IntroductionOf(const QTextTable& table) {
    constexpr int MostParagraphs = 3;
    QTextBlock start;
    int paragraphs = 0;
    for (QTextBlock block = BlockAbove(table); block.isValid() && paragraphs < MostParagraphs;
         block = block.previous()) {
        if (QTextCursor(block).currentTable())
            break;
        if (block.length() <= 1)
            continue;
        start = block;
        ++paragraphs;
        if (block.blockFormat().headingLevel() > 0)
            break;
    }
    return start;
}

// Moves `block` to a new page.
void BreakBefore(const QTextBlock& block) {
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).mergeBlockFormat(format);
}

void BreakBefore(QTextTable& table) {
    QTextTableFormat format = table.format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    table.setFormat(format);
}

// Where a row of a table lies, from the text of its cells.
QRectF RowBox(QAbstractTextDocumentLayout& layout, const QTextTable& table, int row) {
    QRectF box;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        for (auto part = cell.begin(); !part.atEnd(); ++part)
            if (part.currentBlock().isValid())
                box |= layout.blockBoundingRect(part.currentBlock());
    }
    return box;
}

bool Split(qreal top, qreal bottom, qreal pageHeight) {
    return int(top / pageHeight) != int((bottom - 1) / pageHeight);
}

bool Split(const QRectF& box, qreal pageHeight) {
    return Split(box.top(), box.bottom(), pageHeight);
}

void CopyRow(const QTextTable& from, int row, QTextTable& to, int toRow) {
    for (int column = 0; column < from.columns(); ++column) {
        const QTextTableCell source = from.cellAt(row, column);
        QTextCursor selection = source.firstCursorPosition();
        selection.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextTableCell target = to.cellAt(toRow, column);
        target.setFormat(source.format());
        QTextCursor cursor = target.firstCursorPosition();
        cursor.setBlockFormat(source.firstCursorPosition().blockFormat());
        cursor.insertFragment(selection.selection());
    }
}

// Moves the rows of `table` above `row` into a table of their own before it, so that the rest
// starts a new page under copies of the heading rows.
void SplitBefore(QTextTable& table, int row) {
    const int heading = table.format().headerRowCount();
    QTextCursor before(BlockAbove(table));
    // One change for the layout, not one per cell.
    before.beginEditBlock();
    before.movePosition(QTextCursor::EndOfBlock);
    before.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextTable* head = before.insertTable(row, table.columns(), table.format());
    for (int r = 0; r < row; ++r)
        CopyRow(table, r, *head, r);
    table.removeRows(heading, row - heading);
    QTextTableFormat format = table.format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    table.setFormat(format);
    before.endEditBlock();
}

// The first row below the heading rows that starts on one page and ends on the next, and fits
// on a page; -1 when there is none.
int FirstSplitRow(QAbstractTextDocumentLayout& layout, const QTextTable& table, qreal pageHeight) {
    for (int row = table.format().headerRowCount() + 1; row < table.rows(); ++row) {
        const QRectF box = RowBox(layout, table, row);
        if (Split(box, pageHeight) && box.height() <= pageHeight)
            return row;
    }
    return -1;
}

// A table that fits on a page is moved whole to the next when it would be split, with what
// introduces it when that fits too; a longer one is split between rows, never inside one. The
// document is laid out afresh after each move, so each table is judged where it ends up.
void KeepTablesWhole(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (qsizetype i = 0; i < document.rootFrame()->childFrames().size(); ++i) {
        auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames()[i]);
        if (!table)
            continue;
        const QRectF box = layout->frameBoundingRect(table);
        const QTextBlock introduction = IntroductionOf(*table);
        const qreal top =
            introduction.isValid() ? layout->blockBoundingRect(introduction).top() : box.top();
        if (box.bottom() - top <= pageHeight && Split(top, box.bottom(), pageHeight)) {
            if (introduction.isValid())
                BreakBefore(introduction);
            else
                BreakBefore(*table);
        } else if (box.height() <= pageHeight && Split(box, pageHeight)) {
            BreakBefore(*table);
        } else {
            // Each part split off comes before the table, which stays the last part.
            for (int row; (row = FirstSplitRow(*layout, *table, pageHeight)) > 0; ++i)
                SplitBefore(*table, row);
        }
    }
}

} // namespace

void SetReportPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

void PrintReport(QTextDocument& document, QPagedPaintDevice& device) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->setPaintDevice(&device);
    const qreal footer = FooterPoints * device.logicalDpiY() / 72;
    const QRectF page(0, 0, device.width(), device.height() - footer);
    document.setDocumentMargin(0);
    document.setPageSize(page.size());
    KeepTablesWhole(document, page.height());

    QPainter painter(&device);
    QFont numberFont = document.defaultFont();
    numberFont.setPointSizeF(PageNumberPoints);
    const qreal bleed = WidestBorder * device.logicalDpiY() / 96;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0)
            device.newPage();
        const QRectF shown = page.translated(0, index * page.height());
        painter.save();
        painter.translate(0, -shown.top());
        // A border on the line between two pages belongs to the lower page only.
        painter.setClipRect(shown.adjusted(0, 0, 0, -bleed));
        context.clip = shown;
        layout->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, page.height(), page.width(), footer),
                         Qt::AlignRight | Qt::AlignBottom, QString::number(index + 1));
    }
    painter.end();
    // The device goes before the document may.
    layout->setPaintDevice(nullptr);
}

QByteArray PdfOf(QTextDocument& document, QPageLayout::Orientation orientation) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QCoreApplication::applicationName());
        SetReportPage(writer, orientation);
        PrintReport(document, writer);
    }
    return buffer.data();
}
