// Bar charts of how the attempts spread over points or results.

#include "reports/DistributionChart.h"

#include "reports/PointBins.h"
#include "reports/StatisticsTable.h"

#include <algorithm>
#include <cmath>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QValueAxis>

namespace {

// Every value its bar up to this many; else fewer bars of ranges, whose labels are longer.
constexpr std::size_t MostBars = 20;
constexpr std::size_t MostRanges = 10;
constexpr int LongestLabel = 24;

QChart* BarChart(const QStringList& labels, const QList<std::uint32_t>& counts,
                 const QString& axisTitle) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* bars = new QBarSet(QStringLiteral("Попыток"));
    bars->setColor(QColor(0x4A, 0x78, 0xB5));
    bars->setLabelColor(Qt::black);
    std::uint32_t largest = 1;
    for (const std::uint32_t count : counts) {
        *bars << count;
        largest = std::max(largest, count);
    }
    auto* series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setTitleText(axisTitle);
    // Ranges are labelled smaller, so that "16–23" fits under its bar.
    if (std::any_of(labels.begin(), labels.end(),
                    [](const QString& label) { return label.contains(QChar(0x2013)); })) {
        QFont font = categories->labelsFont();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        categories->setLabelsFont(font);
    }
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    // Whole numbers of attempts in steps that read well, with room above the tallest bar for
    // its label.
    auto* attempts = new QValueAxis;
    const double step = TickStep(largest, 6);
    attempts->setTickType(QValueAxis::TicksDynamic);
    attempts->setTickAnchor(0);
    attempts->setTickInterval(step);
    attempts->setRange(0, std::ceil(largest * 1.15 / step) * step);
    attempts->setLabelFormat(QStringLiteral("%d"));
    attempts->setTitleText(QStringLiteral("Попыток"));
    chart->addAxis(attempts, Qt::AlignLeft);
    series->attachAxis(attempts);
    return chart;
}

QString Elided(const QString& label) {
    return label.size() > LongestLabel ? label.left(LongestLabel - 1) + QStringLiteral("…") : label;
}

} // namespace

QChart* PointsChart(const TestStatistics& figures) {
    QStringList labels;
    QList<std::uint32_t> counts;
    const std::vector<ValueCount> values = ChartedValues(figures);
    const bool ranges = !values.empty() && values.back().Value - values.front().Value >= MostBars;
    for (const PointBin& bin : PointBins(values, ranges ? MostRanges : MostBars)) {
        labels << (bin.From == bin.To ? QString::number(bin.From)
                                      : QStringLiteral("%1–%2").arg(bin.From).arg(bin.To));
        counts << bin.Attempts;
    }
    return BarChart(labels, counts,
                    MixedMaxima(figures) ? QStringLiteral("Процент (максимумы попыток разные)")
                                         : QStringLiteral("Баллы"));
}

QChart* ResultsChart(const TestStatistics& figures) {
    QStringList labels;
    QList<std::uint32_t> counts;
    for (const ResultCount& result : figures.Results) {
        // Labels of a category axis must differ.
        QString label = Elided(ResultLabel(result).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        while (labels.contains(label))
            label += QLatin1Char(' ');
        labels << label;
        counts << result.Attempts;
    }
    return BarChart(labels, counts, QStringLiteral("Результат"));
}
