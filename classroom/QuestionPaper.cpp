// The question paper: a test less its key, as JSON and back into a test to show.

#include "classroom/QuestionPaper.h"

#include "classroom/WirePicture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject FontJson(const ShrRec& font) {
    return {{"Name", WireString(font.Name)},
            {"Size", font.Size},
            {"Color", font.Color},
            {"Style", font.Style}};
}

// Color takes the whole signed 32-bit range, negative values included; Size and Style are single
// bytes, as in ShrRec.
ShrRec FontFromJson(const WireObject& json) {
    ShrRec font;
    font.Name = json.Text("Name", MaxTextLength);
    font.Size = std::uint8_t(json.Integer("Size", 0, 255));
    font.Color = std::int32_t(json.Integer("Color", INT32_MIN, INT32_MAX));
    font.Style = std::uint8_t(json.Integer("Style", 0, 255));
    return font;
}

// The member is written even without a picture, as null, and PictureFromMember turns that back
// into a null reference.
QJsonValue PictureOrNull(const PictureRef& picture) {
    return picture ? QJsonValue(PictureJson(*picture)) : QJsonValue(QJsonValue::Null);
}

// Every picture read gets a Bitmap of its own, owned by the reference returned. A member that is
// present but is no object throws; it is not taken for a question without a picture.
PictureRef PictureFromMember(const WireObject& question, std::string_view name) {
    if (const std::optional<WireObject> picture = question.OptionalObject(name))
        return std::make_shared<Bitmap>(PictureFromJson(*picture));
    return nullptr;
}

// Takes a PaperQuestion and not a TestRec, so only what PaperQuestionOf has let through can reach
// the wire.
QJsonObject QuestionJson(const PaperQuestion& question) {
    QJsonArray options;
    for (const std::string& option : question.Options)
        options.append(WireString(option));
    return {{"Text", WireString(question.Text)},
            {"PictureCount", question.PictureCount},
            {"Numbering", question.Numbering},
            {"AnswerKind", question.AnswerKind},
            {"Options", options},
            {"AnswerLine", question.AnswerLine},
            {"Picture1", PictureOrNull(question.Picture1)},
            {"Picture2", PictureOrNull(question.Picture2)}};
}

// AnswerKind and Numbering are checked only to fit a byte. An unknown kind is let through here
// just as PaperQuestionOf lets it through.
PaperQuestion QuestionFromJson(const WireObject& json) {
    PaperQuestion question;
    question.Text = json.Text("Text", MaxTextLength);
    question.PictureCount = std::uint8_t(json.Integer("PictureCount", 0, 255));
    question.Numbering = std::uint8_t(json.Integer("Numbering", 0, 255));
    question.AnswerKind = std::uint8_t(json.Integer("AnswerKind", 0, 255));
    question.Options = json.Texts("Options", MaxTextLength, MaxAnswerOptions);
    question.AnswerLine = json.Boolean("AnswerLine");
    question.Picture1 = PictureFromMember(json, "Picture1");
    question.Picture2 = PictureFromMember(json, "Picture2");
    return question;
}

} // namespace

// This is where the key is left behind. For a choice only the options' texts are copied, without
// their marks. For a typed answer the texts are themselves the key, so all that remains is whether
// there are any: accepted answers "4" and "four" give AnswerLine true and no Options.
PaperQuestion PaperQuestionOf(const TestRec& question) {
    PaperQuestion paper;
    paper.Text = question.Text;
    paper.PictureCount = question.PictureCount;
    paper.Numbering = question.Numbering;
    paper.AnswerKind = question.AnswerKind;
    // A kind the programs do not know shows no answer controls.
    if (question.AnswerKind == TypedAnswer)
        paper.AnswerLine = !question.Answers.empty();
    else if (question.AnswerKind == OneChoice || question.AnswerKind == SeveralChoices)
        for (const OTBRec& option : question.Answers)
            paper.Options.push_back(option.Text);
    paper.Picture1 = question.Picture1;
    paper.Picture2 = question.Picture2;
    return paper;
}

// All the JSON is made here and the test is not kept, so a later change to it does not show in the
// papers. questions_[i] must stay question i of the test, because plans name questions by that
// number.
PaperMaker::PaperMaker(const CTest& test) {
    const OptRec& options = test.Options;
    // AskCount is not among the options sent; TestOfPaper takes it from the number of questions in
    // the paper.
    options_ = WireDocument({{"TimeMode", options.TimeMode},
                             {"Seconds", options.Seconds},
                             {"ShuffleAnswers", options.ShuffleAnswers},
                             {"QuestionFont", FontJson(options.QuestionFont)},
                             {"AnswerFont", FontJson(options.AnswerFont)}});
    questions_.reserve(test.QuestionCount());
    for (const TestRec& question : test.Questions())
        questions_.push_back(WireDocument(QuestionJson(PaperQuestionOf(question))));
}

QByteArray PaperMaker::Paper(const std::vector<std::uint16_t>& plan) const {
    // The fixed text around the parts takes 27 bytes, within the 32 allowed; each question adds
    // one more for its comma.
    qsizetype size = options_.size() + 32;
    for (const std::uint16_t question : plan)
        size += questions_.at(question).size() + 1;
    QByteArray paper;
    paper.reserve(size);
    paper += "{\"Options\":";
    paper += options_;
    paper += ",\"Questions\":[";
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // The comma goes before every question but the first: the plan 4, 0, 2 gives three
        // questions and two commas, and an empty plan gives an empty array.
        if (i > 0)
            paper += ',';
        paper += questions_[plan[i]];
    }
    paper += "]}";
    return paper;
}

QuestionPaper PaperFromJson(const WireObject& json) {
    QuestionPaper paper;
    // Options is read through its own WireObject, so an error in it carries the full path, such as
    // "Paper.Options.Seconds" within a join reply.
    const WireObject options = json.Object("Options");
    paper.TimeMode = std::uint8_t(options.Integer("TimeMode", 0, 255));
    paper.Seconds = std::uint16_t(options.Integer("Seconds", 0, 65535));
    paper.ShuffleAnswers = options.Boolean("ShuffleAnswers");
    paper.QuestionFont = FontFromJson(options.Object("QuestionFont"));
    paper.AnswerFont = FontFromJson(options.Object("AnswerFont"));
    for (const WireObject& question : json.Objects("Questions", MaxQuestions))
        paper.Questions.push_back(QuestionFromJson(question));
    return paper;
}

// The test is for showing only. Whatever is not set here keeps the defaults of CTest and TestRec,
// and no option is marked correct, so it cannot be used to score an attempt.
CTest TestOfPaper(const QuestionPaper& paper) {
    CTest test;
    test.Options.TimeMode = paper.TimeMode;
    test.Options.Seconds = paper.Seconds;
    test.Options.ShuffleAnswers = paper.ShuffleAnswers;
    test.Options.QuestionFont = paper.QuestionFont;
    test.Options.AnswerFont = paper.AnswerFont;
    // The paper already holds just the questions to ask, so all of them are asked: a paper of 20
    // gives AskCount 20.
    test.Options.AskCount = std::uint16_t(paper.Questions.size());
    for (const PaperQuestion& shown : paper.Questions) {
        TestRec question;
        question.Text = shown.Text;
        question.PictureCount = shown.PictureCount;
        question.Numbering = shown.Numbering;
        question.AnswerKind = shown.AnswerKind;
        for (const std::string& text : shown.Options)
            question.Answers.push_back({text, 0, false});
        // The line to type in shows for a question that has options.
        if (shown.AnswerLine && question.Answers.empty())
            question.Answers.push_back({});
        question.Picture1 = shown.Picture1;
        question.Picture2 = shown.Picture2;
        test.AddQuestion(std::move(question));
    }
    return test;
}
