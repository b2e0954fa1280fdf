#include "QtLoadTestUi.h"

#include "MessageBox.h"
#include "Password.h"
#include "WaitWhile.h"
#include "Win1251.h"

#include <QLineEdit>

void QtLoadTestUi::ShowMessage(const std::string& text) {
    ::ShowMessage(toUi(text), parent_);
}

std::optional<std::string> QtLoadTestUi::AskPassword() {
    prompt_.E->clear();
    prompt_.show();
    if (!prompt_.WaitForAnswer())
        return std::nullopt;
    WaitWhile([this] { return prompt_.isVisible(); });
    return fromUi(prompt_.E->text());
}
