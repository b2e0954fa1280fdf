#pragma once

#include "EditorWindows.h"
#include "Password.h"
#include "StringGrid.h"
#include "TestModel.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the dialogs the editor waits on, from inside its wait.
namespace Answer {

// Runs `act` on the modal dialog of type T once it is up, looking again at
// each turn of the event loop until then.
template <typename T>
void Modal(std::function<void(T*)> act, int turns = 10000) {
    QTimer::singleShot(0, [act, turns] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            act(dialog);
        else if (turns > 0)
            Modal<T>(act, turns - 1);
    });
}

inline void FileDialog(const QString& path) {
    Modal<QFileDialog>([path](QFileDialog* dialog) {
        // Typed into the name box, as a user does: a file made a moment ago
        // may not be listed yet.
        dialog->selectFile(path);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept checks the name
    });
}

inline void CancelFileDialog() {
    Modal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
}

// Presses `button` of the next message box; its text lands in `text`.
inline void MessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    Modal<QMessageBox>([button, text](QMessageBox* box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Types `password` into the password prompt and confirms it (or cancels).
inline void Password(const QString& password, bool confirm = true) {
    QTimer::singleShot(0, [password, confirm] {
        PasswordDlg->E->setText(password);
        (confirm ? PasswordDlg->OKBtn : PasswordDlg->CancelBtn)->click();
    });
}

// Acts on the answer dialog once it is open.
inline void AnswerDialog(std::function<void(TOKDlg*)> act) {
    QTimer::singleShot(0, [act] { act(OKDlg); });
}

} // namespace Answer

// The editor's windows, fresh for each test function.
class EditorFixture {
public:
    void Create() { windows_ = std::make_unique<EditorWindows>(); }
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
