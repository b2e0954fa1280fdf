// The conditions of a grading formula.

#include "grading/Condition.h"

#include "grading/FormulaOperands.h"
#include "grading/FormulaText.h"

namespace {

bool Compare(std::uint16_t left, std::string_view comparison, std::uint16_t right) {
    if (comparison == ">")
        return left > right;
    if (comparison == "<")
        return left < right;
    if (comparison == "=")
        return left == right;
    if (comparison == ">=" || comparison == "=>")
        return left >= right;
    if (comparison == "<=" || comparison == "=<")
        return left <= right;
    return left != right; // "<>"
}

bool PartHolds(const ConditionState& state) {
    return state.PartHasComparison && state.LastComparison;
}

void StartPart(ConditionState& state) {
    state.Left = 0;
    state.PendingComparison.clear();
    state.PartHasComparison = false;
}

// Takes one of > < = & | !.
void TakeOperatorCharacter(ConditionState& state, char c) {
    switch (c) {
    case '!':
        state.NegateNext = !state.NegateNext;
        break;
    case '&':
        state.Conjunction = state.Conjunction && PartHolds(state);
        StartPart(state);
        break;
    case '|':
        state.Disjunction = state.Disjunction || (state.Conjunction && PartHolds(state));
        state.Conjunction = true;
        StartPart(state);
        break;
    default: {
        std::string& pending = state.PendingComparison;
        const std::string pair = pending + c;
        if (pending.size() == 1 &&
            (pair == ">=" || pair == "<=" || pair == "<>" || pair == "=>" || pair == "=<"))
            pending = pair;
        else
            pending = std::string(1, c);
        break;
    }
    }
}

bool ConditionHolds(const ConditionState& state) {
    return state.Disjunction || (state.Conjunction && PartHolds(state));
}

} // namespace

void ApplyOperator(ConditionState& state, std::uint16_t operand) {
    if (state.PendingComparison.empty()) {
        state.Left = operand;
        return;
    }
    const bool result = Compare(state.Left, state.PendingComparison, operand);
    state.LastComparison = state.NegateNext ? !result : result;
    state.PartHasComparison = true;
    state.NegateNext = false;
    state.PendingComparison.clear();
}

bool EvaluateCondition(std::string_view condition, const FormulaOperands& operands) {
    ConditionState state;
    std::size_t at = 0;
    while (at < condition.size()) {
        const char c = condition[at];
        if (c == '$') {
            ApplyOperator(state, operands.Points());
            ++at;
        } else if (c == '%') {
            ApplyOperator(state, std::uint16_t(operands.Percentage()));
            ++at;
        } else if (c == '^') {
            ++at;
            ApplyOperator(state, ReadAnswerReference(condition, at, operands));
        } else if (IsDecimalDigit(c)) {
            const NumberRead number = ReadNumber(condition.substr(at));
            ApplyOperator(state, number.Value);
            at += number.Digits;
        } else {
            if (c == '>' || c == '<' || c == '=' || c == '&' || c == '|' || c == '!')
                TakeOperatorCharacter(state, c);
            ++at;
        }
    }
    return ConditionHolds(state);
}
