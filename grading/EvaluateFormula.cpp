// Running a test's grading formula for one entry.

#include "grading/EvaluateFormula.h"

#include "common/Cp1251Literal.h"
#include "grading/Condition.h"
#include "grading/Escapes.h"
#include "grading/FormulaOperands.h"
#include "grading/FormulaText.h"

#include <string_view>

namespace {

// Consumes the formula from the front, one statement or one skip at a time, so every pass
// removes at least one character and the evaluation always ends.
class Evaluation {
public:
    Evaluation(std::string_view formula, const FormulaOperands& operands, ResultOutput& output)
        : rest_(formula), operands_(operands), output_(output) {}

    void Run() {
        while (!rest_.empty()) {
            switch (rest_.front()) {
            case '@':
                OutputStatement(true);
                break;
            case '?':
                Conditional();
                break;
            case ' ':
                rest_.remove_prefix(1);
                break;
            default:
                // Only spaces may stand where a statement begins: anything else, a line break
                // included, skips to the next else.
                SkipPastElse();
                break;
            }
        }
    }

private:
    // `@` and its string, shown or only passed over.
    void OutputStatement(bool show) {
        rest_ = TrimControls(rest_.substr(1));
        const std::size_t start = rest_.empty() ? 0 : 1; // past the opening quote
        const std::size_t end = StringEnd(rest_, start);
        const std::string_view text =
            end == std::string_view::npos ? rest_.substr(start) : rest_.substr(start, end - start);
        if (show)
            output_.AddLine(ExpandEscapes(text, operands_));
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    }

    void Conditional() {
        const std::size_t output = FindOutsideStrings(rest_, '@');
        if (output == std::string_view::npos) {
            // No output follows: nothing can be shown any more.
            rest_ = {};
            return;
        }
        const bool holds = EvaluateCondition(rest_.substr(1, output - 1), operands_);
        rest_.remove_prefix(output);
        if (!holds) {
            SkipPastElse();
            return;
        }
        OutputStatement(true);
        SkipRestOfChain();
    }

    // After a branch that held: the else-ifs and the final else of its chain are passed over.
    void SkipRestOfChain() {
        while (true) {
            SkipPastElse();
            rest_ = TrimControls(rest_);
            if (rest_.empty() || rest_.front() != '?')
                break;
        }
        if (!rest_.empty() && rest_.front() == '@')
            OutputStatement(false);
    }

    // Removes everything up to and including the next else separator; all when there is none.
    void SkipPastElse() {
        const std::size_t colon = FindOutsideStrings(rest_, ':');
        rest_ = colon == std::string_view::npos ? std::string_view() : rest_.substr(colon + 1);
    }

    std::string_view rest_;
    const FormulaOperands& operands_;
    ResultOutput& output_;
};

} // namespace

void EvaluateFormula(const PreparedTest& test, const PreparedFormula& formula, const PlpRec& entry,
                     std::uint32_t maxPoints, ResultOutput& output) {
    if (!formula.Valid) {
        output.AddLine(Cp1251("Ошибка в формуле"));
        return;
    }
    const FormulaOperands operands(test, entry, maxPoints, formula.ReadsAnswers);
    Evaluation(formula.Text, operands, output).Run();
}

void EvaluateFormula(const CTest& test, const PlpRec& entry, std::uint32_t maxPoints,
                     ResultOutput& output) {
    const PreparedTest prepared(test);
    EvaluateFormula(prepared, prepared.Formula(), entry, maxPoints, output);
}
