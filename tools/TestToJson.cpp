// The whole test as JSON.

#include "tools/TestToJson.h"

#include "common/AnswerLayout.h"
#include "tools/JsonWriter.h"
#include "tools/TextForm.h"

namespace {

using Layout = JsonWriter::Layout;

// This writes a value only, so the caller must have written its key just before.
void WriteFont(JsonWriter& json, const ShrRec& font) {
    json.BeginObject(Layout::OneLine);
    json.IntegerMember("Size", font.Size);
    json.IntegerMember("Color", font.Color);
    json.StringMember("Name", Utf8FromModel(font.Name));
    json.IntegerMember("Style", font.Style);
    json.EndObject();
}

void WriteOptions(JsonWriter& json, const OptRec& options) {
    json.BeginObject();
    json.IntegerMember("TimeMode", options.TimeMode);
    json.IntegerMember("ScoringMode", options.ScoringMode);
    json.BooleanMember("RandomSubset", options.RandomSubset);
    json.BooleanMember("ShuffleAnswers", options.ShuffleAnswers);
    json.BooleanMember("KeepProtocol", options.KeepProtocol);
    json.IntegerMember("Seconds", options.Seconds);
    json.IntegerMember("AskCount", options.AskCount);
    json.StringMember("Formula", Utf8FromModel(options.Formula));
    // No EditPassword member goes with this, so a test that has a password comes back through
    // OptionsFromJson without one, and with a warning.
    json.BooleanMember("HasEditPassword", !options.EditPassword.empty());
    json.Key("AnswerFont");
    WriteFont(json, options.AnswerFont);
    json.Key("QuestionFont");
    WriteFont(json, options.QuestionFont);
    json.EndObject();
}

void WritePicture(JsonWriter& json, const PictureRef& picture, bool withPixels) {
    // The caller has already written the key, which needs a value even when there is no picture.
    // PictureFromJson reads the null back as no picture.
    if (!picture) {
        json.Null();
        return;
    }
    // Without pixels only the three numbers remain, which fit one line. Such a picture cannot be
    // read back unless its area is 0, because PictureFromJson demands Width x Height colours.
    json.BeginObject(withPixels ? Layout::Lines : Layout::OneLine);
    json.IntegerMember("Width", picture->Width());
    json.IntegerMember("Height", picture->Height());
    json.IntegerMember("PixelFormat", picture->PixelFormat());
    if (withPixels) {
        json.Key("Pixels");
        std::vector<std::uint32_t> colours;
        // The cast widens the first factor, so that the product is computed in size_t and not in
        // 32 bits.
        colours.reserve(std::size_t(picture->Width()) * picture->Height());
        // Rows form the outer loop, which PictureFromJson relies on when it turns an index into
        // coordinates. A 2 x 2 picture gives (0,0), (1,0), (0,1), (1,1), each as (x, y).
        for (std::uint32_t y = 0; y < picture->Height(); ++y)
            for (std::uint32_t x = 0; x < picture->Width(); ++x)
                colours.push_back(picture->Pixel(x, y));
        json.NumberArray(colours, picture->Width());
    }
    json.EndObject();
}

// PictureCount is written as stored, and both picture keys follow whatever it says, so a picture
// beyond the count still shows up.
void WriteQuestion(JsonWriter& json, const TestRec& question, bool withPixels) {
    json.BeginObject();
    json.StringMember("Text", Utf8FromModel(question.Text));
    json.IntegerMember("PictureCount", question.PictureCount);
    json.IntegerMember("Numbering", question.Numbering);
    json.IntegerMember("AnswerKind", question.AnswerKind);
    json.Key("Answers");
    json.BeginArray();
    for (const OTBRec& option : question.Answers) {
        json.BeginObject(Layout::OneLine);
        json.StringMember("Text", Utf8FromModel(option.Text));
        json.IntegerMember("Points", option.Points);
        json.BooleanMember("Correct", option.Correct);
        json.EndObject();
    }
    json.EndArray();
    json.Key("Picture1");
    WritePicture(json, question.Picture1, withPixels);
    json.Key("Picture2");
    WritePicture(json, question.Picture2, withPixels);
    json.EndObject();
}

// An answer's data does not say how it is to be read. The kind of the question it refers to
// decides that, which is why the test is passed down to here.
void WriteGivenAnswer(JsonWriter& json, const AnswerRec& answer, const CTest& test) {
    json.BeginObject(Layout::OneLine);
    json.IntegerMember("Question", answer.Question);
    // This guards the index below. In a test of 5 questions, an answer naming question 5 is
    // written with its Question number alone, and so is an answer to a question whose kind is none
    // of the three.
    if (answer.Question < test.QuestionCount()) {
        switch (test.Questions()[answer.Question].AnswerKind) {
        case OneChoice:
            json.IntegerMember("Choice", ChosenOption(answer.Data));
            break;
        // The braces confine `chosen` to this case; without them the later labels would jump past
        // its initialization, which C++ forbids.
        case SeveralChoices: {
            json.Key("Chosen");
            const std::vector<std::uint8_t> chosen = TickedOptions(answer.Data);
            // The option numbers are bytes and are copied into the 32-bit elements that
            // NumberArray takes. If nothing was ticked, the array is empty.
            json.NumberArray(std::vector<std::uint32_t>(chosen.begin(), chosen.end()));
            break;
        }
        case TypedAnswer:
            json.StringMember("Text", Utf8FromModel(std::string(TypedText(answer.Data))));
            break;
        default:
            break;
        }
    }
    json.EndObject();
}

void WriteEntry(JsonWriter& json, const PlpRec& entry, const CTest& test) {
    json.BeginObject();
    json.StringMember("User", Utf8FromModel(entry.User));
    json.IntegerMember("Points", entry.Points);
    json.Key("Answers");
    json.BeginArray();
    for (const AnswerRec& answer : entry.Answers)
        WriteGivenAnswer(json, answer, test);
    json.EndArray();
    json.EndObject();
}

} // namespace

// The three root keys are the ones TestFromJson accepts. Each Begin call needs its matching End
// before the text is taken.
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
