// The protocol as an Excel workbook.

#include "reports/ProtocolWorkbook.h"

#include "grading/GradeSession.h"
#include "grading/PreparedTest.h"
#include "grading/StatisticsTexts.h"
#include "platform/Win1251.h"
#include "reports/Workbook.h"

std::vector<std::uint8_t> ProtocolWorkbook(const CTest& test) {
    Workbook book;
    QStringList headings{QStringLiteral("№"),          QStringLiteral("Данные тестируемых"),
                         QStringLiteral("Баллы"),      QStringLiteral("Максимум"),
                         QStringLiteral("Процент, %"), QStringLiteral("Результат")};
    for (unsigned position = 1; position <= test.Options.AskCount; ++position)
        headings << QStringLiteral("Ответ %1").arg(position);
    book.AddSheet(QStringLiteral("Протокол"), headings);
    const PreparedTest prepared(test);
    std::size_t number = 0;
    for (const PlpRec& entry : test.Protocol()) {
        // Graded anew as the client grades it, every result line kept, as the CSV has them.
        PlpRec graded = entry;
        CollectedLines output;
        const Scores scores = GradeAttempt(prepared, graded, output);
        book.NextRow();
        book.Number(double(++number), FigureForm::Count);
        book.Text(toUi(entry.User));
        book.Number(double(graded.Points), FigureForm::Count);
        book.Number(double(scores.MaxPoints), FigureForm::Count);
        book.Number(double(Percentage(scores)), FigureForm::Count);
        book.Text(toUi(ResultLine(output.lines)));
        for (auto given = entry.Answers.begin(); given != entry.Answers.end(); ++given)
            book.Text(toUi(GivenAnswerText(prepared, given.View())));
    }
    return book.Finish();
}
