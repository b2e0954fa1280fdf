// Loading a test for the user: the refusals they see, and the password.

#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "common/TextCodec.h"

std::string NotATestMessage() {
    return Cp1251("Файл не опознан");
}
std::string DamagedFileMessage() {
    return Cp1251("Файл повреждён");
}
std::string WrongPasswordMessage() {
    return Cp1251("Пароль введен не правильно");
}

// A password can hold characters the file cannot keep; what was typed counts
// as what the file would have kept of it, or a password set with such a
// character could never be typed again.
bool PasswordMatches(const std::string& typed, const std::string& password) {
    return StoredForm(typed) == StoredForm(password);
}

bool LoadTest(CTest& test, const std::filesystem::path& path, bool askPassword, LoadTestUi& ui,
              const ProtocolEntrySink& eachEntry) {
    CTest loaded;
    std::string reason;
    switch (ReadTestFile(path, loaded, &reason, eachEntry)) {
    case ParseResult::NotATest:
        ui.ShowRefusal(NotATestMessage(), reason);
        return true;
    case ParseResult::Damaged:
        ui.ShowRefusal(DamagedFileMessage(), reason);
        return true;
    case ParseResult::Loaded:
        break;
    }
    if (askPassword && !loaded.Options.EditPassword.empty()) {
        const std::optional<std::string> typed = ui.AskPassword();
        if (!typed)
            return true;
        if (!PasswordMatches(*typed, loaded.Options.EditPassword)) {
            ui.ShowMessage(WrongPasswordMessage());
            return true;
        }
    }
    test = std::move(loaded);
    return false;
}
