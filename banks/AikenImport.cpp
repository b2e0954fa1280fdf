// Reading an Aiken bank: questions, their lettered options and the ANSWER: line.

#include "banks/BankReaders.h"
#include "banks/DraftQuestion.h"

#include <QRegularExpression>

namespace {

// Options are labelled A, B, C...
constexpr std::uint8_t LetterNumbering = 4;

// A question being read: its text, then its options, until its answer line.
class AikenQuestion {
public:
    explicit AikenQuestion(int line, QStringView text) {
        draft_.Line = line;
        draft_.Numbering = LetterNumbering;
        draft_.Text = text.toString();
    }

    bool HasOptions() const { return !draft_.Options.empty(); }

    void AddTextLine(QStringView text) {
        draft_.Text += QLatin1Char('\n');
        draft_.Text += text;
    }

    // Once a letter repeats the question is left out, so the options after
    // it are not kept.
    void AddOption(QChar letter, QStringView text) {
        repeatedLetter_ = repeatedLetter_ || letters_.contains(letter);
        if (repeatedLetter_)
            return;
        letters_ += letter;
        draft_.Options.push_back({text.toString(), 0});
    }

    // The answer line names the right option by its first letter, as Moodle
    // reads it: "B" and "B) two" alike.
    void Finish(QStringView answer, ImportResult& result) {
        const qsizetype right = answer.isEmpty() ? -1 : letters_.indexOf(answer[0]);
        if (repeatedLetter_)
            LeaveOut(result, draft_.Line, LeftOutReason::RepeatedLetter);
        else if (draft_.Options.size() < 2)
            LeaveOut(result, draft_.Line, LeftOutReason::TooFewOptions);
        else if (right < 0)
            LeaveOut(result, draft_.Line, LeftOutReason::UnknownAnswerLetter,
                     answer.toString().toStdString());
        else {
            draft_.Options[std::size_t(right)].Weight = 100;
            AddDraft(draft_, result);
        }
    }

    int Line() const { return draft_.Line; }

private:
    DraftQuestion draft_;
    QString letters_;
    bool repeatedLetter_ = false;
};

} // namespace

ImportResult ImportAiken(QStringView text) {
    static const QRegularExpression optionLine(QStringLiteral("^([A-Z])[.)][ \\t]*(\\S.*)$"));
    static const QRegularExpression answerLine(QStringLiteral("^ANSWER:[ \\t]*(.*)$"));
    ImportResult result;
    std::optional<AikenQuestion> question;
    bool full = false;
    ForEachLine(text, [&](QStringView line, int number) {
        line = line.trimmed();
        if (full || line.isEmpty())
            return;
        if (const auto answer = answerLine.match(line); answer.hasMatch()) {
            if (question)
                question->Finish(answer.capturedView(1).trimmed(), result);
            else
                LeaveOut(result, number, LeftOutReason::StrayLine);
            question.reset();
            return;
        }
        const auto option = optionLine.match(line);
        if (question && option.hasMatch()) {
            question->AddOption(option.capturedView(1)[0], option.capturedView(2).trimmed());
        } else if (question && !question->HasOptions()) {
            question->AddTextLine(line);
        } else {
            // A text line after the options: the question before lacks its answer line.
            if (question)
                LeaveOut(result, question->Line(), LeftOutReason::NoAnswerLine);
            question.reset();
            full = StopWhenFull(result, number);
            if (!full)
                question.emplace(number, line);
        }
    });
    if (question)
        LeaveOut(result, question->Line(), LeftOutReason::NoAnswerLine);
    return result;
}
