// Writing a test's questions as GIFT.

#include "banks/BankWriters.h"
#include "banks/GiftText.h"
#include "banks/Weights.h"
#include "platform/Win1251.h"

namespace {

constexpr double FullWeight = 100;

// "=" marks the answer Moodle takes for full credit in one choice; a several-
// choice question has none, so that Moodle lets several be chosen. The weight
// is written out unless the mark alone says it, and before a text that begins
// with "%", which would read as a weight.
QString Mark(const TestRec& question, double weight, const QString& text) {
    const bool typed = question.AnswerKind == TypedAnswer;
    const bool right = typed || (question.AnswerKind == OneChoice && weight == FullWeight);
    const QString mark = right ? QStringLiteral("=") : QStringLiteral("~");
    if (weight == (right ? FullWeight : 0) && !text.startsWith(QLatin1Char('%')))
        return mark;
    return mark + QLatin1Char('%') + WeightText(weight) + QLatin1Char('%');
}

// A text that begins as a format marker does gets the marker of plain
// text in front, so that it reads as written.
QString GiftText(const std::string& text) {
    const QString ui = toUi(text);
    const QString escaped = GiftEscape(ui);
    return FormatMarkerLength(ui) > 0 ? QLatin1String("[moodle]") + escaped : escaped;
}

} // namespace

QString QuestionName(int number) {
    return QStringLiteral("Вопрос %1").arg(number);
}

QString GiftQuestion(const TestRec& question, int number) {
    QString gift = QLatin1String("::") + GiftEscape(QuestionName(number)) + QLatin1String("::") +
                   GiftText(question.Text) + QLatin1String(" {\n");
    const std::vector<double> weights = MoodleWeights(question);
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        const QString text = GiftText(question.Answers[i].Text);
        gift += QLatin1Char('\t') + Mark(question, weights[i], text) + text + QLatin1Char('\n');
    }
    return gift + QLatin1String("}\n\n");
}
