// The protocol as an Excel workbook.

#include "ProtocolWorkbook.h"

#include "PreparedTest.h"
#include "StatisticsTexts.h"
#include "TestStatistics.h"
#include "Win1251.h"
#include "Workbook.h"

std::vector<std::uint8_t> ProtocolWorkbook(const CTest& test) {
    const TestStatistics figures = ComputeStatistics(test);
    Workbook book;
    QStringList headings{QStringLiteral("№"),          QStringLiteral("Данные тестируемых"),
                         QStringLiteral("Баллы"),      QStringLiteral("Максимум"),
                         QStringLiteral("Процент, %"), QStringLiteral("Результат")};
    for (unsigned position = 1; position <= test.Options.AskCount; ++position)
        headings << QStringLiteral("Ответ %1").arg(position);
    book.AddSheet(QStringLiteral("Протокол"), headings);
    const PreparedTest prepared(test);
    for (std::size_t i = 0; i < figures.AttemptResults.size(); ++i) {
        const AttemptResult& attempt = figures.AttemptResults[i];
        book.NextRow();
        book.Number(double(i + 1), FigureForm::Count);
        book.Text(toUi(attempt.User));
        book.Number(double(attempt.Points), FigureForm::Count);
        book.Number(double(attempt.MaxPoints), FigureForm::Count);
        book.Number(double(attempt.Percent), FigureForm::Count);
        book.Text(toUi(ResultLine(figures.Results[attempt.Result].Lines)));
        const AnswerList& answers = test.Protocol()[i].Answers;
        for (auto given = answers.begin(); given != answers.end(); ++given)
            book.Text(toUi(GivenAnswerText(prepared, given.View())));
    }
    return book.Finish();
}
