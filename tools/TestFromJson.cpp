// The test a JSON document describes.

#include "tools/TestFromJson.h"

#include "common/Numbering.h"
#include "common/TestFileLayout.h"
#include "common/TextCodec.h"

#include <cstdint>
#include <limits>

namespace {

using Warnings = std::vector<std::string>;

// Signed 64-bit bounds can hold the whole unsigned 32-bit range, up to 4294967295, as well as
// negative minimums such as the one Color needs.
constexpr std::int64_t Uint16Max = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t Uint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t MaxFontSize = 63; // what the file keeps
// The four flags ORed together are the largest value a combination of them can have, so this
// serves as the upper bound of Style.
constexpr std::int64_t AllFontStyles = StyleBold | StyleItalic | StyleUnderline | StyleStrikeOut;

// Each number is checked against its range while still wide and only then narrowed, so the casts
// cannot quietly change a value. The four names are the ones WriteFont writes.
ShrRec FontFromJson(const JsonField& field) {
    field.ExpectOnlyMembers({"Size", "Color", "Name", "Style"});
    ShrRec font;
    font.Size = std::uint8_t(field.Member("Size").Integer(0, MaxFontSize));
    font.Color = std::int32_t(field.Member("Color").Integer(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    font.Name = field.Member("Name").Text(MaxTextLength);
    font.Style = std::uint8_t(field.Member("Style").Integer(0, AllFontStyles));
    return font;
}

// A code of the file up to `fileLargest`; one past the programs' own codes
// is kept, with a word on what the programs make of it.
std::uint8_t CodeFromJson(const JsonField& field, unsigned fileLargest, unsigned programsLargest,
                          const char* effect, Warnings& warnings) {
    // The cast keeps the value only while `fileLargest` is at most 255, so a new caller must pass
    // a bound that fits a byte.
    const auto code = std::uint8_t(field.Integer(0, fileLargest));
    // A code past this second limit is returned unchanged. With PictureCount the limit is 2: a 2
    // passes silently, while a 3 that the file's mask admits is kept and adds a warning.
    if (code > programsLargest)
        warnings.push_back(field.Path() + ": " + std::to_string(code) +
                           " is past the programs' 0.." + std::to_string(programsLargest) + ": " +
                           effect);
    return code;
}

OptRec OptionsFromJson(const JsonField& field, Warnings& warnings) {
    // These are the names WriteOptions writes, plus EditPassword. An option added to the writer
    // has to be added here as well, so that a dumped test can be read back.
    field.ExpectOnlyMembers({"TimeMode", "ScoringMode", "RandomSubset", "ShuffleAnswers",
                             "KeepProtocol", "Seconds", "AskCount", "Formula", "EditPassword",
                             "HasEditPassword", "AnswerFont", "QuestionFont"});
    OptRec options;
    options.TimeMode =
        CodeFromJson(field.Member("TimeMode"), test_file::TimeModeMask, TimeForEachQuestion,
                     "the client counts down, and nothing happens when the time is up", warnings);
    options.ScoringMode = std::uint8_t(field.Member("ScoringMode").Integer(0, 3));
    options.RandomSubset = field.Member("RandomSubset").Boolean();
    options.ShuffleAnswers = field.Member("ShuffleAnswers").Boolean();
    options.KeepProtocol = field.Member("KeepProtocol").Boolean();
    options.Seconds = std::uint16_t(field.Member("Seconds").Integer(0, Uint16Max));
    // This value is provisional: TestFromJson replaces it with the number of questions unless
    // RandomSubset is set.
    options.AskCount = std::uint16_t(field.Member("AskCount").Integer(0, Uint16Max));
    options.Formula = field.Member("Formula").Text(MaxTextLength);
    options.EditPassword = field.Member("EditPassword").Text(MaxTextLength);
    const JsonField hasPassword = field.Member("HasEditPassword");
    // The flag itself is not stored, since the model knows a password only by EditPassword being
    // non-empty. True without a password therefore gets a warning, while false beside a given
    // password leaves that password in force without a word.
    if (hasPassword.Boolean() && options.EditPassword.empty())
        warnings.push_back(hasPassword.Path() +
                           ": no EditPassword given, the test is written without a password");
    options.AnswerFont = FontFromJson(field.Member("AnswerFont"));
    options.QuestionFont = FontFromJson(field.Member("QuestionFont"));
    return options;
}

// A missing or null picture gives a null reference before any member is read, and it is left to
// QuestionFromJson to decide whether PictureCount allows that.
PictureRef PictureFromJson(const JsonField& field) {
    if (field.IsMissingOrNull())
        return nullptr;
    field.ExpectOnlyMembers({"Width", "Height", "PixelFormat", "Pixels"});
    const auto width = std::uint32_t(field.Member("Width").Integer(0, Uint32Max));
    const auto height = std::uint32_t(field.Member("Height").Integer(0, Uint32Max));
    const auto format =
        std::uint8_t(field.Member("PixelFormat").Integer(0, PixelCustom, Pixel24Bit));
    const JsonField pixelsField = field.Member("Pixels");
    const std::vector<JsonField> pixels = pixelsField.Elements();
    // The product is taken in 64 bits, where two 32-bit sizes always fit. In 32 bits, 65536 x
    // 65536 would wrap to 0 and match an empty pixel list.
    const std::uint64_t count = std::uint64_t(width) * height;
    // This comes before the bitmap is made, so large sizes with few colours are rejected without
    // allocating for them. It also means that a width of 0 goes with an empty list, so the loop
    // below never divides by zero.
    if (pixels.size() != count)
        pixelsField.Reject(std::to_string(count) + " colours expected (Width x Height)");
    auto picture = std::make_shared<Bitmap>(width, height, format);
    // Colours run row by row from the first row, the order WritePicture uses. With a width of 3,
    // colour 5 lands at x = 5 % 3 = 2 and y = 5 / 3 = 1.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        picture->SetPixel(std::uint32_t(i % width), std::uint32_t(i / width),
                          std::uint32_t(pixels[i].Integer(0, Uint32Max)));
    return picture;
}

OTBRec OptionFromJson(const JsonField& field) {
    field.ExpectOnlyMembers({"Text", "Points", "Correct"});
    OTBRec option;
    option.Text = field.Member("Text").Text(MaxTextLength);
    // Points stop at 127 although the byte could hold 255; 128 is bad input, not a value kept with
    // a warning.
    option.Points = std::uint8_t(field.Member("Points").Integer(0, 127));
    option.Correct = field.Member("Correct").Boolean();
    return option;
}

TestRec QuestionFromJson(const JsonField& field, Warnings& warnings) {
    field.ExpectOnlyMembers(
        {"Text", "PictureCount", "Numbering", "AnswerKind", "Answers", "Picture1", "Picture2"});
    TestRec question;
    question.Text = field.Member("Text").Text(MaxTextLength);
    question.PictureCount =
        CodeFromJson(field.Member("PictureCount"), test_file::PictureCountMask, 2,
                     "the file keeps both pictures, the client shows both and the editor's "
                     "preview neither",
                     warnings);
    // The style count is one past the last style, hence the - 1: with a count of N the programs'
    // own codes are 0..N-1.
    question.Numbering =
        CodeFromJson(field.Member("Numbering"), test_file::NumberingMask, NumberingStyleCount - 1,
                     "the answers are shown without numbers", warnings);
    question.AnswerKind = CodeFromJson(
        field.Member("AnswerKind"), test_file::AnswerKindMask, TypedAnswer,
        "the client shows no way to answer and grading gives the question no points", warnings);
    const JsonField answers = field.Member("Answers");
    const std::vector<JsonField> options = answers.Elements();
    // The length is checked before any answer is converted, so an overlong list is reported as
    // such and not by a fault in one of its elements.
    if (options.size() > MaxAnswerOptions)
        answers.Reject("at most " + std::to_string(MaxAnswerOptions) + " answers expected");
    for (const JsonField& option : options)
        question.Answers.push_back(OptionFromJson(option));
    // Both pictures are read whatever PictureCount says, so one beyond the count stays in the
    // question.
    question.Picture1 = PictureFromJson(field.Member("Picture1"));
    question.Picture2 = PictureFromJson(field.Member("Picture2"));
    // PictureCount may not promise more than there is: 1 needs Picture1, and 2 or more needs both.
    // A count of 0 needs neither.
    if (question.PictureCount >= 1 && !question.Picture1)
        field.Member("Picture1")
            .Reject("a picture expected, since PictureCount is " +
                    std::to_string(question.PictureCount));
    if (question.PictureCount >= 2 && !question.Picture2)
        field.Member("Picture2")
            .Reject("a picture expected, since PictureCount is " +
                    std::to_string(question.PictureCount));
    return question;
}

} // namespace

// The order matters: options come first, then questions, then the final AskCount, and the protocol
// last, because EntryFromJson checks each entry against the questions and AskCount of the test
// built so far.
CTest TestFromJson(const JsonField& root, Warnings& warnings) {
    root.ExpectOnlyMembers({"Options", "Questions", "Protocol"});
    CTest test;
    test.Options = OptionsFromJson(root.Member("Options"), warnings);

    const JsonField questions = root.Member("Questions");
    const std::vector<JsonField> questionFields = questions.Elements();
    if (questionFields.size() > MaxQuestions)
        questions.Reject("at most " + std::to_string(MaxQuestions) + " questions expected");
    for (const JsonField& question : questionFields)
        test.AddQuestion(QuestionFromJson(question, warnings));

    // As saving does. A random subset may name more questions than there
    // are: the file keeps the number, and every entry holds that many answers.
    if (!test.Options.RandomSubset)
        test.Options.AskCount = test.QuestionCount();
    else if (test.Options.AskCount > test.QuestionCount())
        warnings.push_back(root.Member("Options").Member("AskCount").Path() + ": " +
                           std::to_string(test.Options.AskCount) + " is past the " +
                           std::to_string(test.QuestionCount()) +
                           " questions: the client asks them all");

    // AskCount must be settled by now. With 10 questions, RandomSubset false and an AskCount of 3
    // in the document, entries are checked against 10, not 3.
    const JsonField protocol = root.Member("Protocol");
    const std::vector<JsonField> entries = protocol.Elements();
    if (entries.size() > MaxProtocolEntries)
        protocol.Reject("at most " + std::to_string(MaxProtocolEntries) + " entries expected");
    for (const JsonField& entry : entries)
        test.AddProtocolEntry(EntryFromJson(entry, test, warnings));
    return test;
}
