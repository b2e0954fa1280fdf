#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"
#include "reports/WorkbookFile.h"

#include <memory>

#include <QWidget>

class QChartView;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;
class QTextDocument;

// The statistics of a test's protocol: the test's figures with what they say, a sortable table
// of the questions with their flags, the answers to the chosen question by the whole class and
// by its stronger and weaker part, and a bar chart of the points or of the results. From here
// the statistics, the protocol and the test itself (with or without its key) go to the printer
// or to a PDF file.
class StatisticsWindow : public QWidget {
    Q_OBJECT

public:
    enum class Report { Statistics, Protocol, Test, TestWithKey };

    // `test` must outlive the window; it is read anew each time the window is shown and each
    // time something is printed.
    explicit StatisticsWindow(const CTest& test, QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // Shows the window for the test kept at `path` (which names the reports).
    void ShowFor(const QString& path);

    std::unique_ptr<QTextDocument> MakeReport(Report report) const;
    // Through the print dialog.
    void PrintReport(Report report);
    // Throws FileError when the file cannot be written; an old file stays as it was.
    void SaveReportPdf(Report report, const QString& fileName) const;
    // The statistics as an Excel workbook; the same.
    void SaveWorkbook(const QString& fileName);

    QLabel* Figures;
    QLabel* Advice;
    QTableWidget* Questions;
    QTextBrowser* Details;
    QComboBox* ChartKind;
    QStackedWidget* ChartArea;
    QChartView* Chart;
    QLabel* NoChart; // in the chart's place when there is nothing to chart
    QPushButton* PrintButton;
    QPushButton* PdfButton;
    QPushButton* ExcelButton;

private:
    void Refresh();
    void FillFigures();
    void FillQuestions();
    void FillChart();
    void ShowDetails(int row);
    QMenu* ReportMenu(void (StatisticsWindow::*command)(Report));
    void AskPdfName(Report report);
    QString ReportFileName(Report report) const;
    MakeWorkbook WorkbookOfStatistics() const;

    const CTest& test_;
    QString path_;
    TestStatistics figures_;
};
