// The statistics window: its figures, the sorting of its question table, its chart, and the
// reports it saves.

#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "reports/StatisticsTable.h"
#include "reports/StatisticsWindow.h"
#include "tests/grading/GradingFixtures.h"
#include "tests/reports/ReportFixtures.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// Drives a StatisticsWindow over a small test of three questions and compares what its widgets
// show with figures worked out by hand. Each test builds a CTest, changes its questions, protocol
// or options where it needs to, and then calls ShowFor, which is the step that fills the widgets
// from the test. Column reads the table in its displayed row order, so a sort is checked by
// comparing a column of texts before and after it. Bars does the same for the chart, giving the
// bar heights as numbers.
QStringList Column(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

// Reads the first bar set of the first series, left to right. A chart without series gives a null
// from value(0), and a series of another kind a null from the cast; both end as an empty list, so
// the caller's comparison fails instead of the test crashing.
QList<qreal> Bars(const QChartView& view) {
    const auto* series = qobject_cast<QBarSeries*>(view.chart()->series().value(0));
    QList<qreal> bars;
    for (int i = 0; series && i < series->barSets()[0]->count(); ++i)
        bars << series->barSets()[0]->at(i);
    return bars;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot named with _data feeds the slot of
// the same name, which then runs once for each row and fetches the row's values by column name.
class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTestAsItIsWhenShown() {
        CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("/school/география.test"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Статистика теста «география»"));
        QVERIFY(window.Figures->text().contains(
            QStringLiteral("Попыток:&nbsp;</td><td align=\"right\"><b>3</b>")));
        QVERIFY(window.Advice->text().startsWith(QStringLiteral("Попыток мало (3")));
        QCOMPARE(window.Questions->rowCount(), 3);
        QCOMPARE(Column(*window.Questions, FacilityColumn),
                 QStringList({"33,3 %", "50,0 %", "66,7 %"}));
        QCOMPARE(window.Questions->item(1, FlagsColumn)->text(),
                 QStringLiteral("никто не выбрал вариант Б"));
        // Question 2 carries a flag and question 1 none, so their rows must differ in colour as
        // well as in the flags text.
        QVERIFY(window.Questions->item(1, NumberColumn)->background() !=
                window.Questions->item(0, NumberColumn)->background());
        // Nothing is cut on a screen 1280 wide.
        QVERIFY2(window.minimumSizeHint().width() <= 1240,
                 qPrintable(QString::number(window.minimumSizeHint().width())));

        // The window has to follow the test it was given: an attempt added after the first ShowFor
        // is counted by the next one, 3 becoming 4. The entry is a copy of an existing one under
        // another user, so its answers fit the questions.
        PlpRec another = test.Protocol()[0];
        another.User = "late";
        test.AddProtocolEntry(another);
        window.close();
        window.ShowFor(QStringLiteral("/school/география.test"));
        QVERIFY(window.Figures->text().contains(
            QStringLiteral("Попыток:&nbsp;</td><td align=\"right\"><b>4</b>")));
    }

    // Figures sort as numbers, not as texts; a figure the protocol cannot give comes first.
    void sortsByFigures() {
        CTest test = ReportTest();
        TestRec unscored = test.Questions()[0];
        for (OTBRec& option : unscored.Answers)
            option.Points = 0; // no maximum, so no facility
        // Questions() is only read here; the changed copy goes back through ReplaceQuestion before
        // the window is filled.
        test.ReplaceQuestion(0, unscored);
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        window.Questions->sortByColumn(FacilityColumn, Qt::AscendingOrder);
        // Question 1 now shows a dash and must rank below both numbers. Compared by character code
        // the dash would come after the digits, so this order also tells a numeric sort from one
        // by text.
        QCOMPARE(Column(*window.Questions, NumberColumn), QStringList({"1", "2", "3"}));
        QCOMPARE(window.Questions->item(0, FacilityColumn)->text(), QStringLiteral("—"));
        window.Questions->sortByColumn(FacilityColumn, Qt::DescendingOrder);
        QCOMPARE(Column(*window.Questions, NumberColumn), QStringList({"3", "2", "1"}));
        // Only the end of this column is checked: whatever the numbers are, a dash ranks lowest
        // and so comes last in descending order.
        window.Questions->sortByColumn(DiscriminationColumn, Qt::DescendingOrder);
        QCOMPARE(Column(*window.Questions, DiscriminationColumn).last(), QStringLiteral("—"));
    }

    // Text columns sort by their texts as the language orders them, empty ones first, so that
    // flagged questions come together.
    void sortsByTexts_data() {
        QTest::addColumn<int>("column");
        // Two numbers per row are enough to pin both ends; with three questions the remaining one
        // can only be in the middle.
        QTest::addColumn<QStringList>("numbers"); // the first and the last ascending
        // "Какие города…" before "Какой океан…" before "Самое глубокое…".
        QTest::newRow("question") << int(TextColumn) << QStringList{"2", "3"};
        QTest::newRow("flags: the unflagged first") << int(FlagsColumn) << QStringList{"1", "2"};
    }
    void sortsByTexts() {
        QFETCH(int, column);
        QFETCH(QStringList, numbers);
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        window.Questions->sortByColumn(column, Qt::AscendingOrder);
        QStringList order = Column(*window.Questions, NumberColumn);
        QCOMPARE(order.first(), numbers.first());
        QCOMPARE(order.last(), numbers.last());
        // Reversing the order must bring the question that was last to the top. The other end is
        // not compared here.
        window.Questions->sortByColumn(column, Qt::DescendingOrder);
        order = Column(*window.Questions, NumberColumn);
        QCOMPARE(order.first(), numbers.last());
    }

    // The chosen question's answers by the class and by its stronger and weaker third: Иванов
    // (5 points) and Сидоров (0).
    void detailsOfTheChosenQuestion() {
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        // The order is now 3, 2, 1, so row 1 is question 2. The current cell is set in the flags
        // column to show that the details go by the row, not by the cell clicked.
        window.Questions->sortByColumn(NumberColumn, Qt::DescendingOrder);
        window.Questions->setCurrentCell(1, FlagsColumn);
        // The details are laid out as a table, whose cells become separate lines in plain text.
        // simplified() folds each run of white space into one space, so that a whole table row can
        // be looked for as one phrase.
        const QString details = window.Details->toPlainText().simplified();
        // The figures of a row are the count, its share of the class, then the stronger and the
        // weaker third. Тверь was ticked in 2 of 3 attempts, 66,7 %, by the one strong pupil (100
        // %) and not by the one weak pupil (0 %). The unanswered row is the reverse: 1 of 3, and
        // that one is the weak pupil.
        for (const char* part :
             {"Вопрос 2. Какие города стоят на Волге?",
              "никто не выбрал вариант Б: вариант не "
              "отвлекает",
              "А Тверь ✔ 2 (66,7 %) 100,0 % 0,0 %", "без ответа 1 (33,3 %) 0,0 % 100,0 %"})
            QVERIFY2(details.contains(QString::fromUtf8(part)), qPrintable(details));
    }

    // Without attempts the chart's place says why: an empty protocol, or none kept.
    void nothingToChart_data() {
        QTest::addColumn<bool>("keepProtocol");
        QTest::addColumn<QString>("note");
        QTest::newRow("empty protocol") << true << "Протокол пуст";
        QTest::newRow("no protocol kept") << false << "Тест не ведёт протокол";
    }
    void nothingToChart() {
        QFETCH(bool, keepProtocol);
        QFETCH(QString, note);
        CTest test = ReportTest();
        // The protocol is emptied for both rows, so KeepProtocol alone decides which of the two
        // notes appears.
        test.ClearProtocol();
        test.Options.KeepProtocol = keepProtocol;
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QVERIFY(window.ChartArea->currentWidget() == window.NoChart);
        QVERIFY(window.NoChart->text().startsWith(note));
        QVERIFY(window.Advice->text().startsWith(note));
        // With no bars to draw there is nothing to switch between, so the choice of chart is
        // disabled too.
        QVERIFY(!window.ChartKind->isEnabled());
    }

    // Points 5, 3 and 0: a bar for each value from 0 to 5; results "5", "3" and "2".
    void chartsThePointsOrTheResults() {
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QVERIFY(window.ChartArea->currentWidget() == window.Chart);
        // The position in the list is the number of points: one attempt at 0, one at 3 and one at
        // 5. Values nobody reached keep a bar of height 0, otherwise the list would be {1, 1, 1}
        // and the gaps would be lost.
        QCOMPARE(Bars(*window.Chart), QList<qreal>({1, 0, 0, 1, 0, 1}));
        // Changing the index must redraw the chart by itself, without another ShowFor.
        window.ChartKind->setCurrentIndex(1);
        QCOMPARE(Bars(*window.Chart), QList<qreal>({1, 1, 1}));
    }

    // Attempts of different maxima are set side by side by their percentages: 1 point of 1 and 2
    // of 2 are both 100 %, not 1 and 2 points.
    void mixedMaximaInPercent() {
        CTest test = ReportTest();
        test.ClearProtocol();
        // With one question asked per attempt, the maximum of an attempt is that of the question
        // it drew, so maxima differ between attempts.
        test.Options.RandomSubset = true;
        test.Options.AskCount = 1;
        // Two attempts at question 0 with different choices: one earns its single point, the other
        // nothing.
        for (const std::uint8_t choice : {2, 1}) {
            PlpRec entry;
            entry.Answers = {ChoiceAnswer(0, choice)};
            test.AddProtocolEntry(entry);
        }
        PlpRec typed;
        typed.Answers = {TypedAnswerRec(2, Cp1251("байкал"))};
        test.AddProtocolEntry(typed);
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QCOMPARE(window.ChartKind->itemText(0), QStringLiteral("Распределение процентов"));
        // The categories are ranges of percentages, so only the outer limits are compared and the
        // width of a range is left open. Another kind of axis gives a null here, caught by the
        // check below.
        auto* axis =
            qobject_cast<QBarCategoryAxis*>(window.Chart->chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(axis);
        QVERIFY(axis->categories().first().startsWith(QStringLiteral("0–")));
        QVERIFY(axis->categories().last().endsWith(QStringLiteral("100")));
        // The three attempts come to 0 %, 100 % and 100 %. The first range holds the one failure
        // and the last holds both full marks, so 100 itself must belong to the last range.
        QCOMPARE(Bars(*window.Chart).first(), 1.0);
        QCOMPARE(Bars(*window.Chart).last(), 2.0);
    }

    // And the statistics as an Excel workbook, a zip file.
    void savesEachReportAsPdf() {
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QTemporaryDir dir;
        for (const auto report :
             {StatisticsWindow::Report::Statistics, StatisticsWindow::Report::Protocol,
              StatisticsWindow::Report::Test, StatisticsWindow::Report::TestWithKey}) {
            // All four reports go to the same path, so each save after the first must also replace
            // an existing file.
            const QString path = dir.filePath(QStringLiteral("report.pdf"));
            window.SaveReportPdf(report, path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Every PDF file begins with these five characters; the content of the report is not
            // examined.
            QVERIFY(file.read(5) == "%PDF-");
        }
        // The folder "missing" does not exist. The save must report that by throwing, neither
        // creating the folder nor returning as if the file had been written.
        QVERIFY_THROWS_EXCEPTION(
            FileError, window.SaveReportPdf(StatisticsWindow::Report::Test,
                                            dir.filePath(QStringLiteral("missing/report.pdf"))));
        window.SaveWorkbook(dir.filePath(QStringLiteral("statistics.xlsx")));
        QFile workbook(dir.filePath(QStringLiteral("statistics.xlsx")));
        QVERIFY(workbook.open(QIODevice::ReadOnly));
        // A zip archive with entries begins with these two letters.
        QCOMPARE(workbook.read(2), QByteArray("PK"));
    }
};

// The window needs a QApplication, which this macro creates before the tests run when built with
// Qt Widgets.
QTEST_MAIN(StatisticsWindowTest)
#include "tst_statisticswindow.moc"
