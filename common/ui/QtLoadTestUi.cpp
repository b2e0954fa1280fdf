// LoadTest's questions to the user, answered with the program's dialogs.

#include "common/ui/QtLoadTestUi.h"

#include "common/ui/Password.h"
#include "platform/MessageBox.h"
#include "platform/Win1251.h"

void QtLoadTestUi::ShowMessage(const std::string& text) {
    ::ShowMessage(toUi(text), parent_);
}

std::optional<std::string> QtLoadTestUi::AskPassword() {
    return prompt_.Ask();
}
