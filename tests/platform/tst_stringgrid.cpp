// Tests: the string grid.

#include "platform/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

// The grid as the program's windows use it: fixed header row and column,
// whole-row selection that a handler may refuse, double clicks, keys and rows
// dragged by their fixed cell.
class StringGridTest : public QObject {
    Q_OBJECT

private:
    // A shown grid of four columns whose data rows hold "r1".."rN" in column 1.
    static void Fill(StringGrid& grid, int dataRows) {
        // SetRowCount counts the fixed header row too, so three data rows need a count of 4 and
        // the data then sits in rows 1 to 3.
        grid.SetRowCount(dataRows + 1);
        for (int row = 1; row <= dataRows; ++row) {
            grid.SetCell(1, row, QStringLiteral("r%1").arg(row));
            grid.SetCell(2, row, QStringLiteral("x%1").arg(row));
        }
        grid.resize(400, 300);
        grid.show();
        // The mouse helpers take their positions from the laid-out view, so the window has to be
        // exposed before a test clicks or drags.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

    // The model holds no fixed cells, so both grid indices drop by one: grid column 3, row 2 is
    // model row 1, column 2. Passing 0 for either gives an invalid index, so fixed cells need the
    // header's own geometry instead.
    static QPoint CellCentre(const StringGrid& grid, int col, int row) {
        return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
    }

    static QStringList Column(const StringGrid& grid, int col) {
        QStringList texts;
        // Row 0 is the header. RowCount includes it, so the last data row is RowCount() - 1 and
        // this bound reaches it.
        for (int row = 1; row < grid.RowCount(); ++row)
            texts << grid.Cell(col, row);
        return texts;
    }

    // Drags a row by its fixed cell with the mouse, as a user does, letting go
    // past the middle of the target row.
    static void DragRow(StringGrid& grid, int from, int to) {
        QHeaderView* header = grid.verticalHeader();
        // Gives a point in a row's fixed cell, so many quarters of the row's height below its top.
        // Header sections count from 0, grid rows from 1. In a row 24 pixels high, 2 quarters is
        // 12 pixels down and 3 quarters is 18.
        const auto at = [&](int row, int quarters) {
            return QPoint(header->width() / 2, header->sectionViewportPosition(row - 1) +
                                                   header->sectionSize(row - 1) * quarters / 4);
        };
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at(from, 2));
        // The drag goes past the target's middle in the direction of travel: three quarters down
        // when moving down, one quarter when moving up. The move has to come between press and
        // release, or the header would see only a click.
        QTest::mouseMove(header->viewport(), at(to, to > from ? 3 : 1));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at(to, to > from ? 3 : 1));
    }

private slots:
    void cellsCountTheFixedRowAndColumn() {
        StringGrid grid(4);
        QCOMPARE(grid.ColCount(), 4);
        // A new grid already has its header row and one data row, although no row count was set.
        QCOMPARE(grid.RowCount(), 2);
        grid.SetCell(1, 0, QStringLiteral("Header"));
        grid.SetCell(3, 1, QStringLiteral("cell"));
        QCOMPARE(grid.Cell(1, 0), QStringLiteral("Header"));
        QCOMPARE(grid.Cell(3, 1), QStringLiteral("cell"));
        QCOMPARE(grid.Cell(0, 1), QString());
        grid.SetRowCount(1); // never fewer than one data row
        QCOMPARE(grid.RowCount(), 2);
        grid.ClearRow(1);
        QCOMPARE(grid.Cell(3, 1), QString());
        QCOMPARE(grid.Row(), 1); // a grid always has a current row
    }

    // The handler answers through the bool reference, so the grid can read the verdict as soon as
    // the signal returns. The test switches the answer with allow and logs each offer, which shows
    // both that the grid asked and that it obeyed.
    void selectionIsOfferedAndMayBeRefused() {
        StringGrid grid(4);
        Fill(grid, 3);
        bool allow = true;
        QList<QPoint> offered;
        connect(&grid, &StringGrid::SelectCell, this, [&](int col, int row, bool& canSelect) {
            offered << QPoint(col, row);
            canSelect = allow;
        });

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 2));
        // One click must make exactly one offer; a second one for the same click would run a
        // window's handler twice.
        QCOMPARE(offered, QList<QPoint>{QPoint(3, 2)});
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 3);
        QCOMPARE(grid.SelectionTop(), 2);

        allow = false;
        // A click, a key and a call from code each have to ask before the selection moves. With
        // the first click that makes 1 + 3 = 4 offers, while the current row stays 2.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 3));
        QTest::keyClick(&grid, Qt::Key_Up);
        QVERIFY(!grid.FocusCell(1, 1));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(offered.size(), 4);

        allow = true;
        QTest::keyClick(&grid, Qt::Key_Down);
        // Down keeps column 3, so the refused click on column 1 has not changed the current column
        // either.
        QCOMPARE(offered.last(), QPoint(3, 3));
        QCOMPARE(grid.Row(), 3);
    }

    void clickingTheSelectedCellAgainOffersItAgain() {
        StringGrid grid(4);
        Fill(grid, 2);
        int offers = 0;
        // This handler leaves the bool alone, so it counts offers without deciding anything. The
        // second click changes neither row nor column, which means an offer tied only to a change
        // of the current cell would give 1 here, not 2.
        connect(&grid, &StringGrid::SelectCell, this, [&](int, int, bool&) { ++offers; });
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 1));
        QCOMPARE(offers, 2);
    }

    void doubleClickIsReportedAndSelectsNothing() {
        StringGrid grid(4);
        Fill(grid, 3);
        QList<QPoint> offered;
        connect(&grid, &StringGrid::SelectCell, this,
                [&](int col, int row, bool&) { offered << QPoint(col, row); });
        QSignalSpy doubleClicks(&grid, &StringGrid::DblClick);
        // A double click is a click, then the second press arriving as a double click.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 3));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 3));
        QCOMPARE(doubleClicks.size(), 1);
        // The only offer comes from the single click; the double click adds its own signal and no
        // second offer.
        QCOMPARE(offered, QList<QPoint>{QPoint(2, 3)});
    }

    // Each row pairs a Qt key and its modifiers with the code KeyDown must carry. Letters and
    // digits use their character codes, such as 65 for A and 55 for 7.
    void keysAreReportedAsVirtualKeyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << 13;
        // Qt has separate keys for the two Enters, but both must arrive as 13.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
        QTest::newRow("A") << int(Qt::Key_A) << none << 65;
        QTest::newRow("7") << int(Qt::Key_7) << none << 55;
        QTest::newRow("F2") << int(Qt::Key_F2) << none << 113;
        QTest::newRow("Down") << int(Qt::Key_Down) << none << 40;
        // The keypad modifier alone sets these apart from the main digits: 7 without it is 55,
        // while keypad digits are 0x60 plus the digit, so 9 gives 0x69.
        QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << 0x60;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << 0x65;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << 0x69;
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << 0x6A;
        QTest::newRow("keypad ,") << int(Qt::Key_Comma) << keypad << 0x6E;
        QTest::newRow("keypad Home") << int(Qt::Key_Home) << keypad << 36;
        // With a Russian layout Qt reports the Cyrillic letter, yet the code must name the
        // physical key, so Й gives the same code as Q. Letters on punctuation keys take that key's
        // code: Ж and ; both give 0xBA.
        QTest::newRow("Й: Q's key") << 0x0419 << none << int('Q');
        QTest::newRow("Ф: A's key") << 0x0424 << none << int('A');
        QTest::newRow("Я: Z's key") << 0x042F << none << int('Z');
        QTest::newRow("Ж: the ; key") << 0x0416 << none << 0xBA;
        QTest::newRow("Х: the [ key") << 0x0425 << none << 0xDB;
        QTest::newRow("Ъ: the ] key") << 0x042A << none << 0xDD;
        QTest::newRow("Э: the ' key") << 0x042D << none << 0xDE;
        QTest::newRow("Б: the , key") << 0x0411 << none << 0xBC;
        QTest::newRow("Ю: the . key") << 0x042E << none << 0xBE;
        QTest::newRow("Ё: the ` key") << 0x0401 << none << 0xC0;
        QTest::newRow(";") << int(Qt::Key_Semicolon) << none << 0xBA;
        QTest::newRow("=") << int(Qt::Key_Equal) << none << 0xBB;
        QTest::newRow("-") << int(Qt::Key_Minus) << none << 0xBD;
        QTest::newRow("/") << int(Qt::Key_Slash) << none << 0xBF;
        QTest::newRow("\\") << int(Qt::Key_Backslash) << none << 0xDC;
        // Qt reports the shifted character, and the code must again be that of the key beneath it:
        // ! gives '1' and ? gives the same 0xBF as /.
        QTest::newRow("! (Shift+1)") << int(Qt::Key_Exclam) << none << int('1');
        QTest::newRow("? (Shift+/)") << int(Qt::Key_Question) << none << 0xBF;
        QTest::newRow("№ (Shift+3)") << 0x2116 << none << int('3');
    }

    void keysAreReportedAsVirtualKeyCodes() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        StringGrid grid(4);
        Fill(grid, 2);
        QSignalSpy keys(&grid, &StringGrid::KeyDown);
        QKeyEvent press(QEvent::KeyPress, key, modifiers); // QTest types ASCII keys only
        // sendEvent delivers the event before it returns, so the spy can be read at once without
        // waiting.
        QApplication::sendEvent(&grid, &press);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().first().toInt(), code);
    }

    void typingNeitherEditsNorSearches() {
        StringGrid grid(4);
        Fill(grid, 3);
        // An item view may start an editor or a keyboard search on typed keys. Row 3 holds "r3",
        // so a search for these two keys would leave row 1, and an editor could change "r1".
        QTest::keyClick(&grid, Qt::Key_R);
        QTest::keyClick(&grid, Qt::Key_3);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Cell(1, 1), QStringLiteral("r1"));
    }

    void draggingARowByItsFixedCellMovesItAndReportsFromTo_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        // The target is the row's final place: row 1 is taken out, rows 2 and 3 close up, and r1
        // lands as row 3. Moving up, r4 becomes row 2 and pushes r2 and r3 down.
        QTest::newRow("down") << 1 << 3 << QStringList{"r2", "r3", "r1", "r4"};
        QTest::newRow("up") << 4 << 2 << QStringList{"r1", "r4", "r2", "r3"};
    }

    void draggingARowByItsFixedCellMovesItAndReportsFromTo() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        StringGrid grid(4);
        Fill(grid, 4);
        QSignalSpy moves(&grid, &StringGrid::RowMoved);
        int offers = 0;
        connect(&grid, &StringGrid::SelectCell, this, [&](int, int, bool&) { ++offers; });
        DragRow(grid, from, to);
        QCOMPARE(offers, 0); // the fixed cells select nothing
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().at(0).toInt(), from);
        QCOMPARE(moves.first().at(1).toInt(), to);
        QCOMPARE(Column(grid, 1), order);
        QCOMPARE(grid.Cell(2, to), QStringLiteral("x%1").arg(from)); // whole rows move
        // The move has to carry the cells, not the header sections. If a section moved, its visual
        // place would differ from its index and Cell(col, row) would no longer match the row on
        // screen.
        for (int section = 0; section < 4; ++section) // rows stay where their index says
            QCOMPARE(grid.verticalHeader()->visualIndex(section), section);
    }

    void clickingAFixedCellSelectsNothing() {
        StringGrid grid(4);
        Fill(grid, 3);
        int offers = 0;
        connect(&grid, &StringGrid::SelectCell, this, [&](int, int, bool&) { ++offers; });
        // Section 2 is grid row 3, away from the current row 1, so a wrongly accepted click would
        // show in Row(). The 5 pixels keep the click off the section's top edge.
        QHeaderView* header = grid.verticalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->width() / 2, header->sectionViewportPosition(2) + 5));
        QCOMPARE(offers, 0);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    }

    // MoveRow must give the same order and the same signal as a drag, and obey the same switch.
    void moveRowDoesWhatADragDoes() {
        StringGrid grid(4);
        Fill(grid, 3);
        QSignalSpy moves(&grid, &StringGrid::RowMoved);
        grid.MoveRow(3, 1);
        QCOMPARE(Column(grid, 1), (QStringList{"r3", "r1", "r2"}));
        QCOMPARE(moves.size(), 1);
        // Row 0 is the header and row 9 lies past the last data row, 3. Both calls must be ignored
        // without a signal, so the count stays 1.
        grid.MoveRow(0, 2); // the header row stays
        grid.MoveRow(2, 9);
        QCOMPARE(moves.size(), 1);
        // Switching row moving off stops calls from code as well as drags, so the order and signal
        // count stay as the first move left them.
        grid.SetRowMoving(false);
        grid.MoveRow(1, 2);
        DragRow(grid, 1, 3);
        QCOMPARE(Column(grid, 1), (QStringList{"r3", "r1", "r2"}));
        QCOMPARE(moves.size(), 1);
    }

    void rangeSelectionHasATopRow() {
        StringGrid grid(4);
        grid.SetRangeSelect(true);
        Fill(grid, 4);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 2));
        // Shift extends the selection from the row clicked before, so rows 2 to 4 are selected and
        // the top is 2 although the last click was on 4.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          CellCentre(grid, 1, 4));
        QCOMPARE(grid.SelectionTop(), 2);
        QCOMPARE(grid.SelectionBottom(), 4);
    }
};

// QTEST_MAIN creates the QApplication that widgets need and runs the private slots. The class with
// Q_OBJECT is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(StringGridTest)
#include "tst_stringgrid.moc"
