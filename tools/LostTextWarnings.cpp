// Warnings for the texts of a test the file will not keep whole.

#include "tools/LostTextWarnings.h"

#include "common/AnswerLayout.h"
#include "common/TestFile.h"
#include "common/TextCodec.h"

namespace {

// Line breaks in one form, CR alone, as formulas read from a file have them.
std::string SingleCrBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
        else
            result += '\r', ++i;
    return result;
}

// Written and read back as the file does it; a formula is read with CR alone
// for its line breaks, every other text with CR LF.
bool FileKeeps(const std::string& text, std::string_view lineBreak) {
    return SingleCrBreaks(text) == SingleCrBreaks(StoredForm(text, lineBreak));
}

void Check(std::vector<std::string>& warnings, const std::string& text, const std::string& path,
           std::string_view lineBreak = "\r\n") {
    if (!FileKeeps(text, lineBreak))
        warnings.push_back(path + ": characters the test file does not keep are left out");
}

} // namespace

std::vector<std::string> LostTextWarnings(const CTest& test) {
    std::vector<std::string> warnings;
    const OptRec& options = test.Options;
    Check(warnings, options.Formula, "Options.Formula", "\r");
    Check(warnings, options.EditPassword, "Options.EditPassword");
    Check(warnings, options.AnswerFont.Name, "Options.AnswerFont.Name");
    Check(warnings, options.QuestionFont.Name, "Options.QuestionFont.Name");
    for (std::size_t q = 0; q < test.Questions().size(); ++q) {
        const TestRec& question = test.Questions()[q];
        const std::string path = Indexed("Questions", q);
        Check(warnings, question.Text, path + ".Text");
        for (std::size_t a = 0; a < question.Answers.size(); ++a)
            Check(warnings, question.Answers[a].Text, Indexed(path + ".Answers", a) + ".Text");
    }
    if (!options.KeepProtocol) {
        if (test.ProtocolCount() > 0)
            warnings.push_back("Protocol: KeepProtocol is off, so the file keeps no protocol");
        return warnings;
    }
    for (std::size_t e = 0; e < test.Protocol().size(); ++e) {
        const PlpRec& entry = test.Protocol()[e];
        const std::string path = Indexed("Protocol", e);
        Check(warnings, entry.User, path + ".User");
        std::size_t a = 0;
        for (const AnswerRec answer : entry.Answers) {
            if (test.Questions()[answer.Question].AnswerKind == TypedAnswer)
                Check(warnings, std::string(TypedText(answer.Data)),
                      Indexed(path + ".Answers", a) + ".Text");
            ++a;
        }
    }
    return warnings;
}
