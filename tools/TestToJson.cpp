#include "TestToJson.h"

#include "GivenAnswer.h"
#include "JsonWriter.h"
#include "TextForm.h"

namespace {

using Layout = JsonWriter::Layout;

void WriteFont(JsonWriter& json, const ShrRec& font) {
    json.BeginObject(Layout::OneLine);
    json.Key("Size");
    json.Integer(font.Size);
    json.Key("Color");
    json.Integer(font.Color);
    json.Key("Name");
    json.String(Utf8FromModel(font.Name));
    json.Key("Style");
    json.Integer(font.Style);
    json.EndObject();
}

void WriteOptions(JsonWriter& json, const OptRec& options) {
    json.BeginObject();
    json.Key("TimeMode");
    json.Integer(options.TimeMode);
    json.Key("ScoringMode");
    json.Integer(options.ScoringMode);
    json.Key("RandomSubset");
    json.Boolean(options.RandomSubset);
    json.Key("ShuffleAnswers");
    json.Boolean(options.ShuffleAnswers);
    json.Key("KeepProtocol");
    json.Boolean(options.KeepProtocol);
    json.Key("Seconds");
    json.Integer(options.Seconds);
    json.Key("AskCount");
    json.Integer(options.AskCount);
    json.Key("Formula");
    json.String(Utf8FromModel(options.Formula));
    json.Key("HasEditPassword");
    json.Boolean(!options.EditPassword.empty());
    json.Key("AnswerFont");
    WriteFont(json, options.AnswerFont);
    json.Key("QuestionFont");
    WriteFont(json, options.QuestionFont);
    json.EndObject();
}

void WritePicture(JsonWriter& json, const PictureRef& picture, bool withPixels) {
    if (!picture) {
        json.Null();
        return;
    }
    json.BeginObject(withPixels ? Layout::Lines : Layout::OneLine);
    json.Key("Width");
    json.Integer(picture->Width());
    json.Key("Height");
    json.Integer(picture->Height());
    json.Key("PixelFormat");
    json.Integer(picture->PixelFormat());
    if (withPixels) {
        json.Key("Pixels");
        json.NumberArray(picture->Pixels(), picture->Width());
    }
    json.EndObject();
}

void WriteQuestion(JsonWriter& json, const TestRec& question, bool withPixels) {
    json.BeginObject();
    json.Key("Text");
    json.String(Utf8FromModel(question.Text));
    json.Key("PictureCount");
    json.Integer(question.PictureCount);
    json.Key("Numbering");
    json.Integer(question.Numbering);
    json.Key("AnswerKind");
    json.Integer(question.AnswerKind);
    json.Key("Answers");
    json.BeginArray();
    for (const OTBRec& option : question.Answers) {
        json.BeginObject(Layout::OneLine);
        json.Key("Text");
        json.String(Utf8FromModel(option.Text));
        json.Key("Points");
        json.Integer(option.Points);
        json.Key("Correct");
        json.Boolean(option.Correct);
        json.EndObject();
    }
    json.EndArray();
    json.Key("Picture1");
    WritePicture(json, question.Picture1, withPixels);
    json.Key("Picture2");
    WritePicture(json, question.Picture2, withPixels);
    json.EndObject();
}

void WriteGivenAnswer(JsonWriter& json, const AnswerRec& answer, const CTest& test) {
    json.BeginObject(Layout::OneLine);
    json.Key("Question");
    json.Integer(answer.Question);
    if (answer.Question < test.QuestionCount()) {
        switch (test.Questions()[answer.Question].AnswerKind) {
        case OneChoice:
            json.Key("Choice");
            json.Integer(answer.Data[0]);
            break;
        case SeveralChoices: {
            json.Key("Chosen");
            const std::vector<std::uint8_t> chosen = ChosenOptions(answer);
            json.NumberArray(std::vector<std::uint32_t>(chosen.begin(), chosen.end()));
            break;
        }
        case TypedAnswer:
            json.Key("Text");
            json.String(Utf8FromModel(TypedText(answer)));
            break;
        default:
            break;
        }
    }
    json.EndObject();
}

void WriteEntry(JsonWriter& json, const PlpRec& entry, const CTest& test) {
    json.BeginObject();
    json.Key("User");
    json.String(Utf8FromModel(entry.User));
    json.Key("Points");
    json.Integer(entry.Points);
    json.Key("Answers");
    json.BeginArray();
    for (const AnswerRec& answer : entry.Answers)
        WriteGivenAnswer(json, answer, test);
    json.EndArray();
    json.EndObject();
}

} // namespace

std::string TestToJson(const CTest& test, bool withPixels) {
    JsonWriter json;
    json.BeginObject();
    json.Key("Options");
    WriteOptions(json, test.Options);
    json.Key("Questions");
    json.BeginArray();
    for (const TestRec& question : test.Questions())
        WriteQuestion(json, question, withPixels);
    json.EndArray();
    json.Key("Protocol");
    json.BeginArray();
    for (const PlpRec& entry : test.Protocol())
        WriteEntry(json, entry, test);
    json.EndArray();
    json.EndObject();
    return json.Take();
}
