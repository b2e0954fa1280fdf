// The statistics window: its figures, the sorting of its question table, its chart, and the
// reports it saves.

#include "FileIO.h"
#include "ReportFixtures.h"
#include "StatisticsTable.h"
#include "StatisticsWindow.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList Column(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

QList<qreal> Bars(const QChartView& view) {
    const auto* series = qobject_cast<QBarSeries*>(view.chart()->series().value(0));
    QList<qreal> bars;
    for (int i = 0; series && i < series->barSets()[0]->count(); ++i)
        bars << series->barSets()[0]->at(i);
    return bars;
}

} // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheTestAsItIsWhenShown() {
        CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("/school/география.test"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Статистика теста «география»"));
        QVERIFY(window.Figures->text().contains(QStringLiteral("Попыток:&nbsp;</td><td><b>3</b>")));
        QCOMPARE(window.Questions->rowCount(), 3);
        QCOMPARE(Column(*window.Questions, FacilityColumn),
                 QStringList({"33,3 %", "50,0 %", "66,7 %"}));
        QCOMPARE(window.Questions->item(1, FlagsColumn)->text(),
                 QStringLiteral("никто не выбрал вариант Б"));
        QVERIFY(window.Questions->item(1, NumberColumn)->background() !=
                window.Questions->item(0, NumberColumn)->background());

        PlpRec another = test.Protocol()[0];
        another.User = "late";
        test.AddProtocolEntry(another);
        window.close();
        window.ShowFor(QStringLiteral("/school/география.test"));
        QVERIFY(window.Figures->text().contains(QStringLiteral("Попыток:&nbsp;</td><td><b>4</b>")));
    }

    // Figures sort as numbers, not as texts; a figure the protocol cannot give comes first.
    void sortsByFigures() {
        CTest test = ReportTest();
        TestRec unscored = test.Questions()[0];
        for (OTBRec& option : unscored.Answers)
            option.Points = 0; // no maximum, so no facility
        test.ReplaceQuestion(0, unscored);
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        window.Questions->sortByColumn(FacilityColumn, Qt::AscendingOrder);
        QCOMPARE(Column(*window.Questions, NumberColumn), QStringList({"1", "2", "3"}));
        QCOMPARE(window.Questions->item(0, FacilityColumn)->text(), QStringLiteral("—"));
        window.Questions->sortByColumn(FacilityColumn, Qt::DescendingOrder);
        QCOMPARE(Column(*window.Questions, NumberColumn), QStringList({"3", "2", "1"}));
        window.Questions->sortByColumn(DiscriminationColumn, Qt::DescendingOrder);
        QCOMPARE(Column(*window.Questions, DiscriminationColumn).last(), QStringLiteral("—"));
    }

    // Points 5, 3 and 0: a bar for each value from 0 to 5; results "5", "3" and "2".
    void chartsThePointsOrTheResults() {
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QCOMPARE(Bars(*window.Chart), QList<qreal>({1, 0, 0, 1, 0, 1}));
        window.ChartKind->setCurrentIndex(1);
        QCOMPARE(Bars(*window.Chart), QList<qreal>({1, 1, 1}));
    }

    void savesEachReportAsPdf() {
        const CTest test = ReportTest();
        StatisticsWindow window(test);
        window.ShowFor(QStringLiteral("t.test"));
        QTemporaryDir dir;
        for (const auto report :
             {StatisticsWindow::Report::Statistics, StatisticsWindow::Report::Protocol,
              StatisticsWindow::Report::Test, StatisticsWindow::Report::TestWithKey}) {
            const QString path = dir.filePath(QStringLiteral("report.pdf"));
            window.SaveReportPdf(report, path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.read(5) == "%PDF-");
        }
        QVERIFY_THROWS_EXCEPTION(
            FileError, window.SaveReportPdf(StatisticsWindow::Report::Test,
                                            dir.filePath(QStringLiteral("missing/report.pdf"))));
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "tst_statisticswindow.moc"
