// The statistics as the window and the printed report show them.

#include "reports/StatisticsTable.h"

#include "grading/StatisticsAdvice.h"
#include "grading/StatisticsTexts.h"
#include "platform/Win1251.h"
#include "reports/ReportStrings.h"

namespace {

std::optional<double> Whole(std::uint32_t value) {
    return double(value);
}

std::optional<double> ShareOf(std::uint32_t count, std::uint32_t of) {
    return of == 0 ? std::nullopt : std::optional(double(count) / of);
}

} // namespace

std::vector<std::pair<QString, QString>> TestFigures(const TestStatistics& figures) {
    std::vector<std::pair<QString, QString>> items;
    for (const TestFigure& figure : TestFigureList(figures))
        items.emplace_back(toUi(figure.Label), figure.Text.empty()
                                                   ? Figure(figure.Value, figure.Form)
                                                   : toUi(figure.Text));
    return items;
}

QStringList TestAdviceLines(const TestStatistics& figures) {
    QStringList lines;
    for (const std::string& advice : TestAdvice(figures))
        lines << toUi(advice);
    return lines;
}

QString ColumnTitle(int column) {
    switch (column) {
    case NumberColumn:
        return QStringLiteral("№");
    case TextColumn:
        return QStringLiteral("Вопрос");
    case KindColumn:
        return QStringLiteral("Тип");
    case AttemptsColumn:
        return QStringLiteral("Ответов");
    case MaxPointsColumn:
        return QStringLiteral("Макс.");
    case FacilityColumn:
        return QStringLiteral("Лёгкость");
    case GuessColumn:
        return QStringLiteral("Угадать");
    case DeviationColumn:
        return QStringLiteral("СКО");
    case DiscriminationColumn:
        return QStringLiteral("Дискрим.");
    case EfficiencyColumn:
        return QStringLiteral("Эффект.");
    case IntendedWeightColumn:
        return QStringLiteral("Вес");
    case EffectiveWeightColumn:
        return QStringLiteral("Факт. вес");
    default:
        return QStringLiteral("Замечания");
    }
}

QString ColumnMeaning(int column) {
    switch (column) {
    case KindColumn:
        return QStringLiteral("1 — один ответ, * — несколько ответов, ? — ввод ответа");
    case AttemptsColumn:
        return QStringLiteral("Сколько раз вопрос был задан");
    case MaxPointsColumn:
        return QStringLiteral("Наибольший балл за вопрос");
    case FacilityColumn:
        return QStringLiteral("Средний балл за вопрос в процентах от наибольшего: ниже 20 % — "
                              "вопрос слишком трудный, выше 90 % — слишком лёгкий");
    case GuessColumn:
        return QStringLiteral("Сколько в среднем дал бы ответ наугад, в процентах от наибольшего "
                              "балла");
    case DeviationColumn:
        return QStringLiteral("Среднее квадратическое отклонение балла за вопрос");
    case DiscriminationColumn:
        return QStringLiteral("Корреляция балла за вопрос с баллом за остальные вопросы: "
                              "ниже 0,2 — вопрос плохо отличает сильных от слабых");
    case EfficiencyColumn:
        return QStringLiteral("Эффективность дискриминации: какую долю наибольшей возможной при "
                              "таких баллах дискриминации вопрос достигает");
    case IntendedWeightColumn:
        return QStringLiteral("Задуманный вес: наибольший балл за вопрос в процентах от "
                              "наибольшего балла за попытку");
    case EffectiveWeightColumn:
        return QStringLiteral("Фактический вес: доля вопроса в разбросе баллов за попытку");
    default:
        return {};
    }
}

bool IsFigureColumn(int column) {
    return column != TextColumn && column != KindColumn && column != FlagsColumn;
}

QuestionCell CellOf(const TestRec& question, std::size_t index, const QuestionStatistics& figures,
                    int column) {
    const auto figure = [](const std::optional<double>& value, FigureForm form) {
        return QuestionCell{Figure(value, form), value};
    };
    switch (column) {
    case NumberColumn:
        return {QString::number(index + 1), Whole(std::uint32_t(index + 1))};
    case TextColumn:
        return {Headline(question.Text, 80), std::nullopt};
    case KindColumn:
        return {FromCp1251(KindMark(question.AnswerKind)), std::nullopt};
    case AttemptsColumn:
        return {QString::number(figures.Attempts), Whole(figures.Attempts)};
    case MaxPointsColumn:
        return {QString::number(figures.MaxPoints), Whole(figures.MaxPoints)};
    case FacilityColumn:
        return figure(figures.Facility, FigureForm::Percent);
    case GuessColumn:
        return figure(figures.RandomGuess, FigureForm::Percent);
    case DeviationColumn:
        return figure(figures.StandardDeviation, FigureForm::Points);
    case DiscriminationColumn:
        return figure(figures.Discrimination, FigureForm::Correlation);
    case EfficiencyColumn:
        return figure(figures.DiscriminativeEfficiency, FigureForm::Percent);
    case IntendedWeightColumn:
        return figure(figures.IntendedWeight, FigureForm::Percent);
    case EffectiveWeightColumn:
        return figure(figures.EffectiveWeight, FigureForm::Percent);
    default:
        return {FromCp1251(Joined(FlagTexts(question, figures), "; ")), std::nullopt};
    }
}

QStringList FlagAdviceLines(const TestRec& question, const QuestionStatistics& figures) {
    QStringList lines;
    for (const FlagNote& note : FlagNotes(question, figures))
        lines << toUi(note.Text) + QStringLiteral(": ") + toUi(note.Advice);
    return lines;
}

std::vector<OptionRow> OptionRows(const TestRec& question, const QuestionStatistics& figures) {
    std::vector<OptionRow> rows;
    for (std::size_t j = 0; j < figures.OptionCounts.size(); ++j) {
        const OTBRec& option = question.Answers[j];
        rows.push_back({toUi(OptionLabel(question, j)), toUi(option.Text), option.Correct,
                        figures.OptionCounts[j], ShareOf(figures.OptionCounts[j], figures.Attempts),
                        ShareOf(figures.Stronger.OptionCounts[j], figures.Stronger.Answers),
                        ShareOf(figures.Weaker.OptionCounts[j], figures.Weaker.Answers)});
    }
    if (figures.Unanswered > 0)
        rows.push_back({QString(), QStringLiteral("без ответа"), false, figures.Unanswered,
                        ShareOf(figures.Unanswered, figures.Attempts),
                        ShareOf(figures.Stronger.Unanswered, figures.Stronger.Answers),
                        ShareOf(figures.Weaker.Unanswered, figures.Weaker.Answers)});
    return rows;
}

QString ResultLabel(const ResultCount& result) {
    const QString label = toUi(ResultLine(result.Lines));
    return label.isEmpty() ? QStringLiteral("(пусто)") : label;
}
