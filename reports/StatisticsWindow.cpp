// The statistics window, and printing from it.

#include "reports/StatisticsWindow.h"

#include "common/FileIO.h"
#include "platform/NamedWidgets.h"
#include "platform/Win1251.h"
#include "reports/DistributionChart.h"
#include "reports/PdfFile.h"
#include "reports/PointBins.h"
#include "reports/ProtocolReport.h"
#include "reports/QuestionDetails.h"
#include "reports/QuestionPaper.h"
#include "reports/ReportStrings.h"
#include "reports/StatisticsReport.h"
#include "reports/StatisticsTable.h"
#include "reports/StatisticsWorkbook.h"

#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A cell that sorts by its figure, cells without one first; a text column by its text as the
// language orders it, empty texts first.
class FigureItem : public QTableWidgetItem {
public:
    FigureItem(const QString& text, std::optional<double> order)
        : QTableWidgetItem(text), order_(order) {}

    // Two figures compare as numbers, so 9 comes before 10, where their texts would put "10"
    // first. If only one of the cells has a figure, !order_ is true exactly when this cell is the
    // one without.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* figure = dynamic_cast<const FigureItem*>(&other);
        if (!figure)
            return QTableWidgetItem::operator<(other);
        if (order_ && figure->order_)
            return *order_ < *figure->order_;
        if (order_ || figure->order_)
            return !order_;
        return text().localeAwareCompare(other.text()) < 0;
    }

private:
    std::optional<double> order_;
};

// Where the chart would be: why there is nothing to chart.
QString NothingToChart(const CTest& test) {
    return test.Options.KeepProtocol
               ? QStringLiteral("Протокол пуст: тест ещё никто не прошёл.")
               : QStringLiteral("Тест не ведёт протокол: попытки не сохраняются, поэтому "
                                "статистики нет. Включите «Вести протокол тестирования» в "
                                "настройках теста.");
}

// The question's text on one line, cut with an ellipsis: the whole text is in its tooltip and
// under the table.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills the option first, so the changes below are not overwritten. They
        // undo, for this column alone, the wrapping and ElideNone that the table sets for its
        // cells; the delegate's size hint uses the same option, so a long question does not make
        // its row higher.
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::WrapText;
        option->textElideMode = Qt::ElideRight;
    }
};

const QColor FlaggedRow(0xFF, 0xF0, 0xD8);
// Rows as high as their flags need while there are not so many that measuring them all would
// keep the window waiting.
constexpr int MostMeasuredRows = 2000;

// The default covers TestWithKey, as in MakeReport; a new kind of report needs a case in both, or
// it would pass for the test with its key.
QString ReportSuffix(StatisticsWindow::Report report) {
    switch (report) {
    case StatisticsWindow::Report::Statistics:
        return QStringLiteral("статистика");
    case StatisticsWindow::Report::Protocol:
        return QStringLiteral("протокол");
    case StatisticsWindow::Report::Test:
        return QStringLiteral("тест");
    default:
        return QStringLiteral("ключ");
    }
}

QPageLayout::Orientation OrientationOf(StatisticsWindow::Report report) {
    return report == StatisticsWindow::Report::Statistics ? StatisticsOrientation
                                                          : QPageLayout::Portrait;
}

} // namespace

// Only builds the widgets and their connections: no figures are computed, and the table and chart
// stay unfilled until ShowFor calls Refresh.
StatisticsWindow::StatisticsWindow(const CTest& test, QWidget* parent)
    : QWidget(parent, Qt::Window), test_(test) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    resize(1240, 900);

    Figures = Named(new QLabel(this), "Figures");
    Figures->setTextFormat(Qt::RichText);
    Figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Advice = Named(new QLabel(this), "Advice");
    Advice->setWordWrap(true);
    Advice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PrintButton = Named(new QPushButton(QStringLiteral("Печать"), this), "PrintButton");
    PrintButton->setMenu(ReportMenu(&StatisticsWindow::PrintReport));
    PdfButton = Named(new QPushButton(QStringLiteral("Сохранить в PDF"), this), "PdfButton");
    PdfButton->setMenu(ReportMenu(&StatisticsWindow::AskPdfName));
    ExcelButton = Named(new QPushButton(QStringLiteral("Сохранить в Excel…"), this), "ExcelButton");
    connect(ExcelButton, &QPushButton::clicked, this, [this] {
        AskAndSaveWorkbook(this, ReportFileName(Report::Statistics), WorkbookOfStatistics());
    });
    // The style leaves too little room for a menu's arrow beside the text.
    for (QPushButton* button : {PrintButton, PdfButton})
        button->setMinimumWidth(button->sizeHint().width() + button->fontMetrics().height());

    Questions = Named(new QTableWidget(0, QuestionColumnCount, this), "Questions");
    Questions->verticalHeader()->hide();
    Questions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Questions->setSelectionBehavior(QAbstractItemView::SelectRows);
    Questions->setSelectionMode(QAbstractItemView::SingleSelection);
    // The flags wrap onto more lines rather than being cut.
    Questions->setWordWrap(true);
    Questions->setTextElideMode(Qt::ElideNone);
    // The table does not take ownership of a delegate, so it is made the delegate's parent, which
    // deletes it.
    Questions->setItemDelegateForColumn(TextColumn, new OneLineDelegate(Questions));
    for (int column = 0; column < QuestionColumnCount; ++column) {
        auto* header = new QTableWidgetItem(ColumnTitle(column));
        header->setToolTip(ColumnMeaning(column));
        Questions->setHorizontalHeaderItem(column, header);
    }
    Questions->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Questions->horizontalHeader()->setStretchLastSection(true);
    // Sorting is still off here. When FillQuestions turns it on, the table sorts at once by this
    // indicator, so the first filling is ordered by NumberColumn and later ones keep the column
    // the user chose.
    Questions->horizontalHeader()->setSortIndicator(NumberColumn, Qt::AscendingOrder);
    connect(Questions, &QTableWidget::currentCellChanged, this,
            [this](int row) { ShowDetails(row); });

    Details = Named(new QTextBrowser(this), "Details");
    // A click on a link must not make the browser load it in place of the question's details.
    Details->setOpenLinks(false);
    // A default style sheet applies only to HTML set after it, so it has to be in place before
    // ShowDetails first calls setHtml.
    Details->document()->setDefaultStyleSheet(
        QStringLiteral(".flag { color: #a03000; } .note { color: #555555; }"
                       "th { background-color: #e8e8e8; text-align: left; }"));

    ChartKind = Named(new QComboBox(this), "ChartKind");
    // The entries go in before the signal is connected: the first one moves the index from -1 to
    // 0, which would call FillChart while Chart is not yet made. FillChart relies on the points
    // being entry 0.
    ChartKind->addItems({QStringLiteral("Распределение баллов"), QStringLiteral("Результаты")});
    connect(ChartKind, &QComboBox::currentIndexChanged, this, &StatisticsWindow::FillChart);
    Chart = Named(new QChartView(this), "Chart");
    Chart->setRenderHint(QPainter::Antialiasing);
    NoChart = Named(new QLabel(this), "NoChart");
    NoChart->setAlignment(Qt::AlignCenter);
    NoChart->setWordWrap(true);
    ChartArea = Named(new QStackedWidget(this), "ChartArea");
    ChartArea->addWidget(Chart);
    ChartArea->addWidget(NoChart);
    ChartArea->setMinimumHeight(200);

    // The saves one under the other: in a row the buttons would push the window past a screen
    // 1280 wide.
    auto* buttons = new QGridLayout;
    buttons->addWidget(PrintButton, 0, 0);
    buttons->addWidget(PdfButton, 0, 1);
    buttons->addWidget(ExcelButton, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Figures, 1);
    top->addLayout(buttons);
    top->setAlignment(buttons, Qt::AlignTop);
    auto* chartPane = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(ChartKind, 0, Qt::AlignLeft);
    chartLayout->addWidget(ChartArea, 1);
    auto* below = new QSplitter(Qt::Horizontal, this);
    below->addWidget(Details);
    below->addWidget(chartPane);
    below->setStretchFactor(0, 2);
    below->setStretchFactor(1, 3);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(Questions);
    splitter->addWidget(below);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Advice);
    layout->addWidget(splitter, 1);
}

StatisticsWindow::~StatisticsWindow() = default;

// Both menus come from here and differ only in the method their entries call.
QMenu* StatisticsWindow::ReportMenu(void (StatisticsWindow::*command)(Report)) {
    auto* menu = new QMenu(this);
    const std::pair<QString, Report> items[] = {
        {QStringLiteral("Статистика"), Report::Statistics},
        {QStringLiteral("Протокол"), Report::Protocol},
        {QStringLiteral("Тест"), Report::Test},
        {QStringLiteral("Тест с ключом ответов"), Report::TestWithKey},
    };
    // The array is gone by the time an entry is chosen, so each action keeps its own copy of the
    // report. It is an init-capture because C++17 does not let a lambda capture a structured
    // binding by name.
    for (const auto& [text, report] : items)
        connect(menu->addAction(text), &QAction::triggered, this,
                [this, command, report = report] { (this->*command)(report); });
    return menu;
}

void StatisticsWindow::ShowFor(const QString& path) {
    // The path comes first, since the title and the report names are made from it, and Refresh
    // runs before show so that the window opens filled. For a window already open, raise and
    // activateWindow bring it to the front.
    path_ = path;
    setWindowTitle(QStringLiteral("Статистика теста ") + TestName(path));
    Refresh();
    show();
    raise();
    activateWindow();
}

void StatisticsWindow::Refresh() {
    // The fill methods below, and later ShowDetails, read this copy, so it has to be computed
    // before them. It stays as it is until the next Refresh, and its questions are matched to the
    // test's by index.
    figures_ = ComputeStatistics(test_);
    FillFigures();
    FillQuestions();
    FillChart();
}

// Five figures to a row, then what they say.
void StatisticsWindow::FillFigures() {
    constexpr std::size_t PerRow = 5;
    const auto items = TestFigures(figures_);
    QString rows;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Item 0 opens the first row; items 5, 10 and so on close one row and open the next. With
        // 7 items that gives rows of five and two, the last one closed in setText below.
        if (i % PerRow == 0)
            rows += i == 0 ? QStringLiteral("<tr>") : QStringLiteral("</tr><tr>");
        // Both texts go in through one call of arg, so a percent sign followed by a digit inside a
        // label or value is not taken for a placeholder.
        rows += QStringLiteral("<td>%1:&nbsp;</td><td align=\"right\"><b>%2</b></td>"
                               "<td>&nbsp;&nbsp;&nbsp;&nbsp;</td>")
                    .arg(items[i].first.toHtmlEscaped(), items[i].second.toHtmlEscaped());
    }
    Figures->setText(QStringLiteral("<table cellspacing=\"2\">%1</tr></table>").arg(rows));
    QStringList advice = TestAdviceLines(figures_);
    if (figures_.Attempts == 0)
        advice = QStringList{NothingToChart(test_)};
    Advice->setText(advice.join(QLatin1Char('\n')));
}

void StatisticsWindow::FillQuestions() {
    // With sorting on, setting a cell of the sort column would move the row at once, and the
    // remaining cells of the question would land in another row.
    Questions->setSortingEnabled(false);
    Questions->setRowCount(int(figures_.Questions.size()));
    for (std::size_t q = 0; q < figures_.Questions.size(); ++q) {
        const QuestionStatistics& figures = figures_.Questions[q];
        const TestRec& question = test_.Questions()[q];
        for (int column = 0; column < QuestionColumnCount; ++column) {
            const QuestionCell cell = CellOf(question, q, figures, column);
            auto* item = new FigureItem(cell.Text, cell.Order);
            item->setTextAlignment(IsFigureColumn(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                          : Qt::AlignLeft | Qt::AlignVCenter);
            if (column == TextColumn)
                item->setToolTip(toUi(question.Text));
            else if (column == FlagsColumn)
                item->setToolTip(FlagAdviceLines(question, figures).join(QLatin1Char('\n')));
            else
                item->setToolTip(ColumnMeaning(column));
            if (figures.Flags)
                item->setBackground(FlaggedRow);
            // Sorting moves rows, so each cell carries its question's index: when the question
            // with index 6 is sorted to row 0, ShowDetails(0) still reads 6.
            item->setData(Qt::UserRole, int(q));
            Questions->setItem(int(q), column, item);
        }
    }
    Questions->setSortingEnabled(true);
    Questions->resizeColumnsToContents();
    // One long question would otherwise take most of the window; shorter texts keep their measured
    // width, up to 240 pixels.
    Questions->setColumnWidth(TextColumn, std::min(Questions->columnWidth(TextColumn), 240));
    Questions->verticalHeader()->setSectionResizeMode(Questions->rowCount() <= MostMeasuredRows
                                                          ? QHeaderView::ResizeToContents
                                                          : QHeaderView::Interactive);
    // Row 0 is the top row after sorting, not necessarily the first question. When this changes
    // the current cell, currentCellChanged brings up the details.
    if (Questions->rowCount() > 0)
        Questions->setCurrentCell(0, NumberColumn);
    else
        Details->clear();
}

void StatisticsWindow::ShowDetails(int row) {
    const QTableWidgetItem* item = row >= 0 ? Questions->item(row, NumberColumn) : nullptr;
    if (!item) {
        Details->clear();
        return;
    }
    // Question and figures are taken by the same index, so the test's list of questions must still
    // match the one the figures were computed from.
    const auto q = std::size_t(item->data(Qt::UserRole).toInt());
    Details->setHtml(
        QuestionDetails(test_.Questions()[q], q, figures_.Questions[q], figures_.GroupSize));
}

void StatisticsWindow::FillChart() {
    // setChart hands the old chart back to the caller, so it is remembered first and deleted only
    // once the view holds the new one.
    QChart* previous = Chart->chart();
    Chart->setChart(ChartKind->currentIndex() == 0 ? PointsChart(figures_)
                                                   : ResultsChart(figures_));
    delete previous;
    // Changing an entry's text leaves the current index alone, so this does not call FillChart
    // again.
    ChartKind->setItemText(0, MixedMaxima(figures_) ? QStringLiteral("Распределение процентов")
                                                    : QStringLiteral("Распределение баллов"));
    NoChart->setText(NothingToChart(test_));
    ChartArea->setCurrentWidget(figures_.Attempts > 0 ? static_cast<QWidget*>(Chart) : NoChart);
    ChartKind->setEnabled(figures_.Attempts > 0);
}

std::unique_ptr<QTextDocument> StatisticsWindow::MakeReport(Report report) const {
    const QString title = TestName(path_);
    switch (report) {
    case Report::Statistics:
        // Computed anew instead of taken from figures_, so a report has the state of the test at
        // this moment and may differ from what the window showed at its last Refresh.
        return StatisticsReport(test_, ComputeStatistics(test_), title);
    case Report::Protocol:
        return ProtocolReport(ComputeStatistics(test_), title);
    case Report::Test:
        return QuestionPaper(test_, title, false);
    default:
        return QuestionPaper(test_, title, true);
    }
}

void StatisticsWindow::PrintReport(Report report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ReportFileName(report));
    SetReportPage(printer, OrientationOf(report));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Built only after the dialog is accepted, so a cancelled print costs no computing. The ::
    // below picks the free function; the plain name would find this method, as it would in
    // SaveWorkbook.
    const std::unique_ptr<QTextDocument> document = MakeReport(report);
    ::PrintReport(*document, printer);
}

void StatisticsWindow::SaveReportPdf(Report report, const QString& fileName) const {
    const std::unique_ptr<QTextDocument> document = MakeReport(report);
    const QByteArray pdf = PdfOf(*document, OrientationOf(report));
    WriteFileAtomically(QFile::encodeName(fileName).toStdString(),
                        std::vector<std::uint8_t>(pdf.begin(), pdf.end()));
}

void StatisticsWindow::SaveWorkbook(const QString& fileName) {
    ::SaveWorkbook(this, fileName, WorkbookOfStatistics());
}

MakeWorkbook StatisticsWindow::WorkbookOfStatistics() const {
    // Nothing is computed until the returned function is called, and it reads the test at that
    // time. It captures the window itself, so it must not be called after the window is gone.
    return [this] { return StatisticsWorkbook(test_, ComputeStatistics(test_)); };
}

void StatisticsWindow::AskPdfName(Report report) {
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить в PDF"), ReportFileName(report) + QStringLiteral(".pdf"),
        QStringLiteral("PDF (*.pdf)"));
    if (!fileName.isEmpty())
        SaveReportPdf(report, fileName);
}

// Beside the test: "class 7 - статистика".
QString StatisticsWindow::ReportFileName(Report report) const {
    const QFileInfo test(path_);
    // completeBaseName drops only the last extension, so "class.7.ext" gives "class.7". The result
    // has no extension of its own; AskPdfName adds .pdf.
    return test.dir().filePath(test.completeBaseName() + QStringLiteral(" - ") +
                               ReportSuffix(report));
}
