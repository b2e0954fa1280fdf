// Answers the dialogs a handler opens, for the GUI suites.

#include "tests/support/DialogScript.h"

#include "common/ui/Password.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

DialogScript::DialogScript() {
    timer_.setInterval(0);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DialogScript::Poll);
}

DialogScript& DialogScript::When(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
    if (!timer_.isActive())
        timer_.start();
    return *this;
}

void DialogScript::Poll() {
    if (steps_.empty())
        return;
    if (!steps_.front().ready()) {
        timer_.start();
        return;
    }
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    // Started before the step acts, so the dialogs it waits on are answered too.
    if (!steps_.empty())
        timer_.start();
    step.act();
}

DialogScript& DialogScript::ChooseFile(const QString& path, const QString& filter) {
    return OnModal<QFileDialog>([path, filter](QFileDialog* dialog) {
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        dialog->selectFile(path);
        // Typed into the name box, as a user does: a file made a moment ago
        // may not be listed yet.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept checks the name
    });
}

DialogScript& DialogScript::CancelFileDialog() {
    return OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
}

DialogScript& DialogScript::PressInBox(int button, QString* text) {
    return OnModal<QMessageBox>([button, text](QMessageBox* box) {
        if (text)
            *text = box->text();
        // A plain message offers only OK.
        QAbstractButton* pressed = box->button(QMessageBox::StandardButton(button));
        (pressed ? pressed : box->buttons().constFirst())->click();
    });
}

DialogScript& DialogScript::EnterText(const QString& text) {
    return OnModal<QInputDialog>([text](QInputDialog* dialog) {
        dialog->setTextValue(text);
        dialog->accept();
    });
}

DialogScript& DialogScript::EnterPassword(const QString& password, bool confirm) {
    return When([] { return PasswordDlg && PasswordDlg->isVisible(); },
                [password, confirm] {
                    PasswordDlg->E->setText(password);
                    (confirm ? PasswordDlg->OKBtn : PasswordDlg->CancelBtn)->click();
                });
}
