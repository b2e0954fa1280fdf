// The statistics as an Excel workbook.

#include "reports/StatisticsWorkbook.h"

#include "grading/StatisticsAdvice.h"
#include "grading/StatisticsTexts.h"
#include "platform/Win1251.h"
#include "reports/StatisticsTable.h"
#include "reports/Workbook.h"

namespace {

// With nobody to count, the share is absent, and Number then leaves the cell empty instead of a
// division by zero. Otherwise 3 of 4 gives 0.75, which the percent format shows as 75.0%.
std::optional<double> ShareOf(std::uint32_t count, std::uint32_t of) {
    return of == 0 ? std::nullopt : std::optional(double(count) / of);
}

void TestSheet(Workbook& book, const TestStatistics& figures) {
    book.AddSheet(QStringLiteral("Тест"),
                  {QStringLiteral("Показатель"), QStringLiteral("Значение")});
    for (const TestFigure& figure : TestFigureList(figures)) {
        book.NextRow();
        book.Text(toUi(figure.Label));
        // A figure with a text is written as text; only one without is stored as a number the
        // spreadsheet can calculate with.
        if (figure.Text.empty())
            book.Number(figure.Value, figure.Form);
        else
            book.Text(toUi(figure.Text));
    }
    // The first NextRow leaves an empty row between the blocks, the second starts the row of
    // titles.
    const auto table = [&](const QString& title, const QString& what) {
        book.NextRow();
        book.NextRow();
        book.Text(title);
        book.Text(what);
    };
    table(QStringLiteral("Результат"), QStringLiteral("Попыток"));
    for (const ResultCount& result : figures.Results) {
        book.NextRow();
        book.Text(toUi(ResultLine(result.Lines)));
        book.Number(double(result.Attempts), FigureForm::Count);
    }
    table(QStringLiteral("Баллы"), QStringLiteral("Попыток"));
    for (const ValueCount& count : figures.PointCounts) {
        book.NextRow();
        book.Number(double(count.Value), FigureForm::Count);
        book.Number(double(count.Attempts), FigureForm::Count);
    }
    // Leaves a gap: the loop starts a further row for each line of advice.
    book.NextRow();
    for (const std::string& advice : TestAdvice(figures)) {
        book.NextRow();
        // A line of advice stands in the first column, which Text would widen up to its limit.
        book.Note(toUi(advice));
    }
}

void QuestionSheet(Workbook& book, const CTest& test, const TestStatistics& figures) {
    // The order here is the order of the cells written below: six headings, the seven from
    // ColumnTitle and two more, for fifteen cells a row. A column added or moved has to change in
    // both places.
    QStringList headings{QStringLiteral("№"),     QStringLiteral("Вопрос"),
                         QStringLiteral("Тип"),   QStringLiteral("Ответов"),
                         QStringLiteral("Макс."), QStringLiteral("Средний балл")};
    for (const int column : {FacilityColumn, GuessColumn, DeviationColumn, DiscriminationColumn,
                             EfficiencyColumn, IntendedWeightColumn, EffectiveWeightColumn})
        headings << ColumnTitle(column);
    headings << QStringLiteral("Замечания") << QStringLiteral("Что сделать");
    book.AddSheet(QStringLiteral("Вопросы"), headings);
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const QuestionStatistics& question = figures.Questions[q];
        const TestRec& asked = test.Questions()[q];
        book.NextRow();
        book.Number(double(q + 1), FigureForm::Count);
        book.Text(toUi(asked.Text));
        book.Text(FromCp1251(KindMark(asked.AnswerKind)));
        book.Number(double(question.Attempts), FigureForm::Count);
        book.Number(double(question.MaxPoints), FigureForm::Count);
        book.Number(question.MeanPoints, FigureForm::Points);
        // Percent figures have to be shares, since the cell format multiplies by 100: 0.667 is
        // shown as 66.7%.
        book.Number(question.Facility, FigureForm::Percent);
        book.Number(question.RandomGuess, FigureForm::Percent);
        book.Number(question.StandardDeviation, FigureForm::Points);
        book.Number(question.Discrimination, FigureForm::Correlation);
        book.Number(question.DiscriminativeEfficiency, FigureForm::Percent);
        book.Number(question.IntendedWeight, FigureForm::Percent);
        book.Number(question.EffectiveWeight, FigureForm::Percent);
        QStringList flags, advice;
        // Both lists grow together, so the second remark and the second piece of advice belong to
        // the same flag.
        for (const FlagNote& note : FlagNotes(asked, question)) {
            flags << toUi(note.Text);
            advice << toUi(note.Advice);
        }
        book.Text(flags.join(QStringLiteral("; ")));
        book.Text(advice.join(QStringLiteral("; ")));
    }
}

// One row per option, and one for the answers that chose nothing.
void OptionSheet(Workbook& book, const CTest& test, const TestStatistics& figures) {
    book.AddSheet(QStringLiteral("Варианты"),
                  {QStringLiteral("Вопрос"), QStringLiteral("Вариант"), QStringLiteral("Текст"),
                   QStringLiteral("Верный"), QStringLiteral("Баллы"), QStringLiteral("Выбрали"),
                   QStringLiteral("Доля"), QStringLiteral("Доля у сильных"),
                   QStringLiteral("Доля у слабых")});
    for (std::size_t q = 0; q < figures.Questions.size(); ++q) {
        const QuestionStatistics& question = figures.Questions[q];
        const TestRec& asked = test.Questions()[q];
        // Writes the nine cells under the headings above, for the question of the current loop
        // step. A null option stands for the unanswered: its correct mark and points stay empty.
        const auto row = [&](const QString& label, const QString& text, const OTBRec* option,
                             std::uint32_t chosen, std::uint32_t stronger, std::uint32_t weaker) {
            book.NextRow();
            book.Number(double(q + 1), FigureForm::Count);
            book.Text(label);
            book.Text(text);
            book.Text(option && option->Correct ? QStringLiteral("да") : QString());
            book.Number(option ? std::optional(double(option->Points)) : std::nullopt,
                        FigureForm::Count);
            book.Number(double(chosen), FigureForm::Count);
            // The class share is of all attempts at the question, the others of the answers in
            // their own group: 12 of 30 gives 40.0%, 8 of 10 stronger 80.0%, 2 of 10 weaker 20.0%.
            book.Number(ShareOf(chosen, question.Attempts), FigureForm::Percent);
            book.Number(ShareOf(stronger, question.Stronger.Answers), FigureForm::Percent);
            book.Number(ShareOf(weaker, question.Weaker.Answers), FigureForm::Percent);
        };
        // One index runs through the options and all three count lists, so the lists of both
        // groups and the test's answers must be at least as long as OptionCounts.
        for (std::size_t j = 0; j < question.OptionCounts.size(); ++j)
            row(toUi(OptionLabel(asked, j)), toUi(asked.Answers[j].Text), &asked.Answers[j],
                question.OptionCounts[j], question.Stronger.OptionCounts[j],
                question.Weaker.OptionCounts[j]);
        if (question.Unanswered > 0)
            row(QString(), QStringLiteral("без ответа"), nullptr, question.Unanswered,
                question.Stronger.Unanswered, question.Weaker.Unanswered);
    }
}

} // namespace

std::vector<std::uint8_t> StatisticsWorkbook(const CTest& test, const TestStatistics& figures) {
    // The sheets are written one after another and cannot be returned to, so each is completed
    // before the next begins. If one throws, the workbook is dropped with its temporary folder.
    Workbook book;
    TestSheet(book, figures);
    QuestionSheet(book, test, figures);
    OptionSheet(book, test, figures);
    return book.Finish();
}
