#pragma once

#include "common/TestFile.h"

class TPasswordDlg;
class QWidget;

// LoadTest's questions to the user, answered with the program's message box
// and password prompt.
class QtLoadTestUi : public LoadTestUi {
public:
    explicit QtLoadTestUi(TPasswordDlg& prompt, QWidget* parent = nullptr)
        : prompt_(prompt), parent_(parent) {}

    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;

private:
    TPasswordDlg& prompt_;
    QWidget* parent_;
};
