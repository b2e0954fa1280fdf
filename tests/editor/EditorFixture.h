#pragma once

#include "common/TestModel.h"
#include "common/ui/Password.h"
#include "editor/EditorWindows.h"
#include "editor/Unit1.h"
#include "editor/Unit2.h"
#include "editor/Unit3.h"
#include "editor/Unit4.h"
#include "platform/StringGrid.h"
#include "tests/support/DialogScript.h"

#include <memory>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// The editor's windows, fresh for each test function.
class EditorFixture {
public:
    // The test program's own arguments (a test function's name) are no tests to open.
    void Create() {
        windows_ = std::make_unique<EditorWindows>();
        Form1->CommandLine.clear();
    }
    void Destroy() { windows_.reset(); }

private:
    std::unique_ptr<EditorWindows> windows_;
};

// Deletes the windows that closing has scheduled for deletion.
inline void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts of one column in a grid's data rows.
inline QStringList GridColumn(const StringGrid* grid, int col) {
    QStringList texts;
    for (int row = 1; row < grid->RowCount(); ++row)
        texts << grid->Cell(col, row);
    return texts;
}

// A question with `answers` answer options named "a1", "a2"...
inline TestRec Question(const std::string& text, int answers = 0, std::uint8_t kind = OneChoice) {
    TestRec question;
    question.Text = text;
    question.AnswerKind = kind;
    for (int i = 1; i <= answers; ++i)
        question.Answers.push_back({"a" + std::to_string(i), std::uint8_t(i), i == 1});
    return question;
}
