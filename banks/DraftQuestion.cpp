#include "DraftQuestion.h"

#include "ModelText.h"
#include "Weights.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxPictures = 2;

std::optional<LeftOutReason> WhyNotHeld(const DraftQuestion& draft) {
    if (draft.Options.size() > MaxAnswerOptions)
        return LeftOutReason::TooManyOptions;
    if (draft.Pictures.size() > MaxPictures)
        return LeftOutReason::TooManyPictures;
    if (std::none_of(draft.Options.begin(), draft.Options.end(),
                     [](const DraftOption& option) { return option.Weight > 0; }))
        return LeftOutReason::NoCorrectAnswer;
    return std::nullopt;
}

} // namespace

void SetTrueFalse(DraftQuestion& draft, double trueWeight, double falseWeight) {
    draft.AnswerKind = OneChoice;
    draft.Numbering = 0;
    draft.Options = {{QStringLiteral("Верно"), trueWeight},
                     {QStringLiteral("Неверно"), falseWeight}};
}

void AddDraft(const DraftQuestion& draft, ImportResult& result) {
    if (const auto reason = WhyNotHeld(draft)) {
        LeaveOut(result, draft.Line, *reason);
        return;
    }
    QString lost;
    TestRec question;
    question.Text = ModelText(draft.Text, lost);
    question.AnswerKind = draft.AnswerKind;
    question.Numbering = draft.Numbering;
    std::vector<double> weights;
    for (const DraftOption& option : draft.Options)
        weights.push_back(option.Weight);
    const std::vector<std::uint8_t> points = PointsForWeights(weights, draft.Mark);
    bool tooLong = question.Text.size() > MaxTextLength;
    for (std::size_t i = 0; i < draft.Options.size(); ++i) {
        OTBRec& option = question.Answers.emplace_back();
        option.Text = ModelText(draft.Options[i].Text, lost);
        option.Points = points[i];
        option.Correct = draft.Options[i].Weight > 0;
        tooLong = tooLong || option.Text.size() > MaxTextLength;
    }
    if (tooLong) {
        LeaveOut(result, draft.Line, LeftOutReason::TextTooLong);
        return;
    }
    question.PictureCount = std::uint8_t(draft.Pictures.size());
    if (!draft.Pictures.empty())
        question.Picture1 = draft.Pictures[0];
    if (draft.Pictures.size() > 1)
        question.Picture2 = draft.Pictures[1];
    if (!lost.isEmpty())
        result.Lost.push_back({draft.Line, lost.toStdString()});
    result.Questions.push_back(std::move(question));
}

void LeaveOut(ImportResult& result, int line, LeftOutReason reason, std::string detail) {
    result.LeftOut.push_back({line, reason, std::move(detail)});
}
