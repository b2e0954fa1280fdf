// Imported questions and reports as short lines the bank suites compare.

#include "tests/banks/BankSummary.h"

#include "banks/ImportReport.h"
#include "platform/Win1251.h"

QString Summary(const TestRec& question) {
    QString summary = QString::fromStdString(KindMark(question.AnswerKind)) + QLatin1Char('/') +
                      QString::number(question.Numbering) + QLatin1Char(' ') + toUi(question.Text);
    for (const OTBRec& option : question.Answers)
        summary += QLatin1String(" | ") + toUi(option.Text) +
                   (option.Correct ? QLatin1Char('=') : QLatin1Char('~')) +
                   QString::number(option.Points);
    return summary;
}

QStringList Summaries(const ImportResult& result) {
    QStringList summaries;
    for (const TestRec& question : result.Questions)
        summaries << Summary(question);
    return summaries;
}

QStringList LeftOut(const ImportResult& result) {
    QStringList lines;
    for (const LeftOutQuestion& question : result.LeftOut)
        lines << QStringLiteral("%1: %2")
                     .arg(question.Line)
                     .arg(QString::fromStdString(EnglishReason(question)));
    return lines;
}

QStringList Notes(const ImportResult& result) {
    QStringList lines;
    for (const ImportNote& note : result.Notes)
        lines << QStringLiteral("%1: %2").arg(note.Line).arg(
            QString::fromStdString(EnglishNote(note)));
    return lines;
}
