// The test's figures in plain words, with advice.

#include "grading/StatisticsAdvice.h"

#include "common/Cp1251Literal.h"
#include "grading/StatisticsTexts.h"

namespace {

std::string Number(const std::optional<double>& value, FigureForm form) {
    return FigureText(value, form, "");
}

std::string Reliability(const TestStatistics& figures) {
    // Alpha is read without a check, so this may be called only when it is present; TestAdvice
    // picks NoReliability otherwise.
    const double alpha = *figures.Alpha;
    std::string text =
        Cp1251("Надёжность теста (альфа Кронбаха ") + Number(alpha, FigureForm::Reliability) + ") ";
    // The bounds are tried from the highest down, so each branch needs just its lower one, which
    // belongs to it: 0.8 is high, 0.75 acceptable, 0.5 low and 0.49 very low.
    if (alpha >= HighReliability)
        text += Cp1251("высокая: баллам теста можно доверять.");
    else if (alpha >= AcceptableReliability)
        text += Cp1251("приемлемая: для текущих оценок достаточно, для итоговой желательно 0,8 "
                       "и выше. Исправьте или замените вопросы с замечаниями.");
    else if (alpha >= LowReliability)
        text += Cp1251("низкая: в баллах много случайного. Исправьте вопросы, которые плохо "
                       "отличают сильных от слабых, или добавьте вопросов по той же теме.");
    else
        text += Cp1251("очень низкая: баллы во многом случайны. Не ставьте по этому тесту "
                       "итоговых оценок, пока не исправите вопросы с замечаниями.");
    // Added after whichever verdict was chosen, because the basis changes what the figure was
    // computed over, not how its size is judged.
    if (figures.Basis == ReliabilityBasis::Positions)
        text += Cp1251(" Вопросы выбираются случайно, поэтому она посчитана по местам вопросов "
                       "в попытке (первый заданный, второй...), а не по самим вопросам.");
    return text;
}

std::string NoReliability(const TestStatistics& figures) {
    const std::string why = Cp1251("Надёжность теста не посчитана: ");
    // The causes are tried in turn and the first that fits is reported, so their order matters.
    // The last text is reached by elimination: at least two attempts, a basis other than Positions
    // and at least two questions to compare.
    if (figures.Attempts < 2)
        return why + Cp1251("для неё нужны хотя бы две попытки.");
    if (figures.Basis == ReliabilityBasis::Positions)
        return why + Cp1251("вопросы выбираются случайно, а в каждой попытке задано меньше двух "
                            "вопросов.");
    if (figures.ReliabilityQuestions < 2)
        return why + Cp1251("для неё нужны хотя бы два вопроса, которые заданы в каждой попытке "
                            "и за которые можно получить баллы.");
    return why + Cp1251("все попытки набрали за эти вопросы одинаково.");
}

std::string Difficulty(const Spread& percent) {
    // Mean is on the 0 to 100 scale of the bounds below, while the text is made from a share: 35
    // is passed as 0.35.
    const std::string mean = Number(percent.Mean / 100, FigureForm::Percent);
    // Both bounds are strict, so a mean of exactly 35 or 85, like those between, gives an empty
    // text, which TestAdvice leaves out.
    if (percent.Mean < HardTestPercent)
        return Cp1251("Тест трудный для класса: средний процент ") + mean +
               Cp1251(". Проверьте, пройдены ли темы, и ключи самых трудных вопросов.");
    if (percent.Mean > EasyTestPercent)
        return Cp1251("Тест лёгкий для класса: средний процент ") + mean +
               Cp1251(". Он плохо отличает сильных учеников; добавьте вопросы потруднее.");
    return {};
}

std::string Shape(const Spread& points) {
    // Skewness can be absent, as with too few or equal values, so it is tested before being read.
    // From -1 to 1, both included, nothing is said.
    if (!points.Skewness ||
        (*points.Skewness <= MarkedSkewness && *points.Skewness >= -MarkedSkewness))
        return {};
    const std::string skewness = Number(points.Skewness, FigureForm::Correlation);
    // A positive skewness means a long tail towards high points, so the bulk of the attempts lies
    // low; a negative one means the reverse.
    return *points.Skewness > 0 ? Cp1251("Баллы скучены внизу (асимметрия ") + skewness +
                                      Cp1251("): для большинства тест трудный.")
                                : Cp1251("Баллы скучены вверху (асимметрия ") + skewness +
                                      Cp1251("): для большинства тест лёгкий.");
}

} // namespace

std::vector<std::string> TestAdvice(const TestStatistics& figures) {
    // Leaving here keeps Percent and Points, read without a check further down, from being needed
    // when there are no attempts. With at least one attempt both must be present.
    if (figures.Attempts == 0)
        return {Cp1251("Попыток ещё нет: статистика появится, когда тест пройдут.")};
    std::vector<std::string> advice;
    // This warning goes first and does not replace the figures, which still follow it.
    if (figures.Attempts < FewAttempts)
        advice.push_back(Cp1251("Попыток мало (") + std::to_string(figures.Attempts) +
                         Cp1251(", а нужно хотя бы ") + std::to_string(FewAttempts) +
                         Cp1251("): показатели случайны, одна-две новые попытки могут их заметно "
                                "изменить. Судите по ним осторожно."));
    advice.push_back(figures.Alpha ? Reliability(figures) : NoReliability(figures));
    if (figures.StandardError)
        advice.push_back(Cp1251("Стандартная ошибка ") +
                         Number(figures.StandardError, FigureForm::Points) +
                         Cp1251(" балла: примерно на столько балл ученика может отличаться от "
                                "того, что он набрал бы в среднем. Разницу меньше двух таких "
                                "ошибок между учениками не считайте надёжной."));
    // Difficulty looks at the percentages and Shape at the points, so either, both or neither may
    // add a line.
    for (const std::string& text : {Difficulty(*figures.Percent), Shape(*figures.Points)})
        if (!text.empty())
            advice.push_back(text);
    return advice;
}
