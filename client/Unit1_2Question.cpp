// The main window's question area: one question with its pictures and answer
// controls, and the answer the test-taker gives there.

#include "client/Unit1_2.h"
#include "common/AnswerLayout.h"
#include "grading/TypedAnswer.h"
#include "platform/ChoiceButtons.h"
#include "platform/Win1251.h"
#include "protocol/SessionPlan.h"

#include <algorithm>

#include <QLineEdit>
#include <QScrollArea>

namespace {

const Bitmap& PictureOrNone(const PictureRef& picture) {
    static const Bitmap none;
    return picture ? *picture : none;
}

} // namespace

void TForm1::ShowQuestion(const TestRec& question) {
    answerArea_->setMinimumHeight(CreateAnswerControls(question));
    question_->Show(question.PictureCount, PictureOrNone(question.Picture1),
                    PictureOrNone(question.Picture2), toUi(question.Text),
                    attempt_.Test().Options.QuestionFont);
}

// Returns the height the controls take in the answer area. The place, not the
// option's index, decides the number shown, so the options read 1, 2, 3...
// from the top also when shuffled, while the button lists stay in option order.
int TForm1::CreateAnswerControls(const TestRec& question) {
    const std::size_t optionCount = std::min(question.Answers.size(), MaxTickableOptions);
    if (optionCount == 0)
        return 0;
    takenSlots_.reset();
    std::vector<std::uint32_t> places;
    const bool choices = question.AnswerKind == OneChoice || question.AnswerKind == SeveralChoices;
    if (attempt_.Test().Options.ShuffleAnswers && choices)
        for (std::size_t i = 0; i < optionCount; ++i)
            places.push_back(RandomFreeSlot(std::uint32_t(optionCount)));
    const int height = AddAnswerControls(
        *answerArea_, SBox1->width() - 24,
        {question.Answers, question.AnswerKind, question.Numbering, std::move(places)},
        attempt_.Test().Options.AnswerFont, {RadioButtons, CheckBoxes, AnswerEdit});
    // A radio button that goes off does so because another one came on.
    for (QRadioButton* button : RadioButtons)
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked)
                MarkChanged();
        });
    for (QCheckBox* box : CheckBoxes)
        connect(box, &QAbstractButton::toggled, this, &TForm1::MarkChanged);
    if (AnswerEdit)
        connect(AnswerEdit, &QLineEdit::textChanged, this, &TForm1::MarkChanged);
    return height;
}

std::uint32_t TForm1::RandomFreeSlot(std::uint32_t optionCount) {
    return DrawUntaken(optionCount, takenSlots_, random_);
}

void TForm1::MarkChanged() {
    AnswerChanged = true;
    attempt_.NotePending(PendingAnswer());
}

std::uint8_t TForm1::CheckedRadio() const {
    for (std::size_t i = 0; i < RadioButtons.size() && i < 255; ++i)
        if (RadioButtons[i]->isChecked())
            return std::uint8_t(i + 1);
    return 0;
}

AnswerData TForm1::ShownAnswer(bool asTaken) const {
    AnswerData data;
    switch (attempt_.CurrentQuestion().AnswerKind) {
    case OneChoice:
        SetChosenOption(data, CheckedRadio());
        break;
    case SeveralChoices:
        for (std::size_t i = 0; i < CheckBoxes.size() && i < MaxTickableOptions; ++i)
            if (CheckBoxes[i]->isChecked())
                SetTicked(data, i);
        break;
    case TypedAnswer: {
        const std::string shown = AnswerEdit ? ToCp1251(AnswerEdit->text()) : std::string();
        SetTypedText(data, asTaken ? NormalizeAnswer(shown) : shown);
        break;
    }
    default:
        break;
    }
    return data;
}

void TForm1::TakeAnswer() {
    if (!AnswerChanged || !attempt_.HasQuestion())
        return;
    attempt_.TakeAnswer(ShownAnswer(true));
    AnswerChanged = false;
}

std::optional<PendingBytes> TForm1::PendingAnswer() const {
    if (!AnswerChanged || !attempt_.HasQuestion())
        return std::nullopt;
    PendingBytes bytes{};
    std::ranges::copy(ShownAnswer(false).Significant(), bytes.begin());
    return bytes;
}

// Sets the controls of the question shown as they were before the attempt
// was interrupted; the answer is then pending as it was.
void TForm1::ShowPendingAnswer(const PendingBytes& data) {
    const std::uint8_t chosen = ChosenOption(data);
    if (chosen > 0 && chosen <= RadioButtons.size())
        RadioButtons[chosen - 1]->setChecked(true);
    for (std::size_t i = 0; i < CheckBoxes.size(); ++i)
        CheckBoxes[i]->setChecked(IsTicked(data, i));
    if (AnswerEdit)
        AnswerEdit->setText(FromCp1251(std::string(TypedText(data))));
    AnswerChanged = true;
    attempt_.NotePending(PendingAnswer());
}

// Nothing is pending for controls that are gone.
void TForm1::ClearAnswerControls() {
    DestroyAnswerControls(RadioButtons, CheckBoxes, AnswerEdit);
    AnswerChanged = false;
}
