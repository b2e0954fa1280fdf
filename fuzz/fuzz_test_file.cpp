// Bytes in, a test or a refusal that says where out. Whatever the reader
// accepts must save and load back to the same test, as far as the file can
// keep it.

#include "common/AnswerLayout.h"
#include "common/TestFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A text of spaces and line breaks only has no start row, and the file keeps
// it as an empty text.
void DropIfBlank(std::string& text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return c == ' ' || c == '\r' || c == '\n'; }))
        text.clear();
}

void DropIfBlank(AnswerRec& answer) {
    std::string typed(TypedText(answer.Data));
    DropIfBlank(typed);
    answer.Data = {};
    SetTypedText(answer.Data, typed);
}

// The test as a save and a load give it back: blank texts emptied, pictures of
// fewer than 24 bits widened.
CTest AsTheFileKeepsIt(const CTest& test) {
    CTest kept;
    kept.Options = test.Options;
    for (std::string* text : {&kept.Options.Formula, &kept.Options.EditPassword,
                              &kept.Options.AnswerFont.Name, &kept.Options.QuestionFont.Name})
        DropIfBlank(*text);
    for (TestRec question : test.Questions()) {
        DropIfBlank(question.Text);
        for (OTBRec& option : question.Answers)
            DropIfBlank(option.Text);
        for (PictureRef& picture : {std::ref(question.Picture1), std::ref(question.Picture2)})
            if (picture && StoredPixelFormat(picture->PixelFormat()) != picture->PixelFormat()) {
                picture = std::make_shared<Bitmap>(*picture);
                picture->SetPixelFormat(StoredPixelFormat(picture->PixelFormat()));
            }
        kept.AddQuestion(question);
    }
    for (PlpRec entry : test.Protocol()) {
        DropIfBlank(entry.User);
        AnswerList answers;
        for (AnswerRec answer : entry.Answers) {
            if (test.Questions()[answer.Question].AnswerKind == TypedAnswer)
                DropIfBlank(answer);
            answers.push_back(answer);
        }
        entry.Answers = std::move(answers);
        kept.AddProtocolEntry(std::move(entry));
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTest loaded;
    std::string reason;
    if (ParseTest(std::vector<std::uint8_t>(data, data + size), loaded, &reason) !=
        ParseResult::Loaded) {
        if (reason.find(" at byte ") == std::string::npos) // every refusal says where
            std::abort();
        return 0;
    }
    Random random(size);
    CTest again;
    if (ParseTest(SerializeTest(loaded, random), again) != ParseResult::Loaded)
        std::abort();
    if (!(again == AsTheFileKeepsIt(loaded)))
        std::abort();
    return 0;
}
