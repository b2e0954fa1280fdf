// Loading a test for a command, refusals as tool errors.

#include "tools/LoadForTool.h"

#include "common/TestFile.h"
#include "tools/TextForm.h"
#include "tools/ToolError.h"

namespace {

// Answers LoadTest's questions without a user: the message, and the reason
// of a refused file after it, are kept for the error; the prompt gets the
// password given on the command line.
class CommandLineLoadUi : public LoadTestUi {
public:
    explicit CommandLineLoadUi(std::optional<std::string> password)
        : password_(std::move(password)) {}

    void ShowMessage(const std::string& text) override { message_ = Utf8FromModel(text); }
    void ShowRefusal(const std::string& message, const std::string& reason) override {
        message_ = Utf8FromModel(message) + ": " + reason;
    }
    std::optional<std::string> AskPassword() override { return password_; }

    const std::string& Message() const { return message_; }

private:
    std::optional<std::string> password_;
    std::string message_;
};

} // namespace

CTest LoadForTool(const std::filesystem::path& path, const std::optional<std::string>& password,
                  const ProtocolEntrySink& eachEntry) {
    CommandLineLoadUi ui(password);
    CTest test;
    if (LoadTest(test, path, password.has_value(), ui, eachEntry))
        throw ToolError(ExitStatus::Refused, path.string() + ": " + ui.Message());
    return test;
}
