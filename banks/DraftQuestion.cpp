// A bank's question as read, turned into a test's question or left out with its reason.

#include "banks/DraftQuestion.h"

#include "banks/BankPictures.h"
#include "banks/ModelText.h"
#include "banks/Weights.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxPictures = 2;

std::optional<LeftOutReason> WhyNotHeld(const DraftQuestion& draft) {
    if (draft.Options.size() > MaxAnswerOptions)
        return LeftOutReason::TooManyOptions;
    if (draft.PictureFiles.size() > MaxPictures)
        return LeftOutReason::TooManyPictures;
    if (std::none_of(draft.Options.begin(), draft.Options.end(),
                     [](const DraftOption& option) { return option.Weight > 0; }))
        return LeftOutReason::NoCorrectAnswer;
    return std::nullopt;
}

// A typed answer earns the points of every accepted answer it holds, and its
// maximum is theirs together: Moodle gives the best one alone.
void NoteSeveralAccepted(const DraftQuestion& draft, const TestRec& question,
                         std::vector<ImportNote>& notes) {
    if (question.AnswerKind != TypedAnswer)
        return;
    unsigned accepted = 0;
    unsigned best = 0;
    unsigned sum = 0;
    for (const OTBRec& option : question.Answers) {
        accepted += option.Points > 0 ? 1 : 0;
        best = std::max<unsigned>(best, option.Points);
        sum += option.Points;
    }
    if (accepted > 1)
        notes.push_back({draft.Line, NoteKind::SeveralAccepted, {}, best, sum});
}

void NoteChanges(const DraftQuestion& draft, const TestRec& question, const TextChanges& changes,
                 std::vector<ImportNote>& notes) {
    if (const QString replaced = changes.Replaced(); !replaced.isEmpty())
        notes.push_back({draft.Line, NoteKind::ReplacedCharacters, replaced.toStdString()});
    if (const QString lost = changes.Lost(); !lost.isEmpty())
        notes.push_back({draft.Line, NoteKind::LostCharacters, lost.toStdString()});
    if (std::any_of(draft.Options.begin(), draft.Options.end(),
                    [](const DraftOption& option) { return option.Weight < 0; }))
        notes.push_back({draft.Line, NoteKind::Penalties, {}});
    NoteSeveralAccepted(draft, question, notes);
    notes.insert(notes.end(), draft.Notes.begin(), draft.Notes.end());
}

QString SizeText(const QSize& size) {
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// The draft's picture files as the question's pictures; each one made smaller
// is noted.
std::optional<LeftOutQuestion> ReadPictures(const DraftQuestion& draft, TestRec& question,
                                            std::vector<ImportNote>& reduced) {
    std::vector<PictureRef> pictures;
    for (const QByteArray& file : draft.PictureFiles) {
        BankPicture read = ReadBankPicture(file);
        if (read.TooLarge)
            return LeftOutQuestion{draft.Line, LeftOutReason::PictureTooLarge,
                                   SizeText(read.FileSize).toStdString()};
        if (!read.Picture)
            return LeftOutQuestion{draft.Line, LeftOutReason::PictureUnreadable, {}};
        const QSize kept(int(read.Picture->Width()), int(read.Picture->Height()));
        if (kept != read.FileSize)
            reduced.push_back(
                {draft.Line, NoteKind::PictureReduced,
                 (SizeText(read.FileSize) + QStringLiteral(" → ") + SizeText(kept)).toStdString()});
        pictures.push_back(std::move(read.Picture));
    }
    question.PictureCount = std::uint8_t(pictures.size());
    if (!pictures.empty())
        question.Picture1 = pictures[0];
    if (pictures.size() > 1)
        question.Picture2 = pictures[1];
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
    TextChanges changes;
    TestRec question;
    question.Text = ModelText(draft.Text, changes);
    if (IsBlank(question.Text))
        return LeaveOut(result, draft.Line, LeftOutReason::OnlyLostCharacters,
                        draft.Text.toStdString());
    question.AnswerKind = draft.AnswerKind;
    question.Numbering = draft.Numbering;
    std::vector<double> weights;
    for (const DraftOption& option : draft.Options)
        weights.push_back(option.Weight);
    const std::vector<std::uint8_t> points = PointsForWeights(weights, draft.Mark);
    bool tooLong = question.Text.size() > MaxTextLength;
    for (std::size_t i = 0; i < draft.Options.size(); ++i) {
        OTBRec& option = question.Answers.emplace_back();
        option.Text = ModelText(draft.Options[i].Text, changes);
        if (IsBlank(option.Text))
            return LeaveOut(result, draft.Line, LeftOutReason::OnlyLostCharacters,
                            draft.Options[i].Text.toStdString());
        option.Points = points[i];
        option.Correct = draft.Options[i].Weight > 0;
        tooLong = tooLong || option.Text.size() > MaxTextLength;
    }
    if (tooLong) {
        LeaveOut(result, draft.Line, LeftOutReason::TextTooLong);
        return;
    }
    std::vector<ImportNote> reduced;
    if (const auto failure = ReadPictures(draft, question, reduced))
        return result.LeftOut.push_back(*failure);
    NoteChanges(draft, question, changes, result.Notes);
    result.Notes.insert(result.Notes.end(), reduced.begin(), reduced.end());
    result.Questions.push_back(std::move(question));
}

void LeaveOut(ImportResult& result, int line, LeftOutReason reason, std::string detail) {
    result.LeftOut.push_back({line, reason, std::move(detail)});
}

bool StopWhenFull(ImportResult& result, int line) {
    if (result.Questions.size() < MaxQuestions)
        return false;
    LeaveOut(result, line, LeftOutReason::PastMostQuestions);
    return true;
}
