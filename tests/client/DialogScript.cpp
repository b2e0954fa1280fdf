/*
 * Runs a queue of steps from a timer, so that dialogs are answered from within the event loop of
 * the handler that opened them. The public methods wrap their condition and action into one step
 * for Add, and Poll tries the front step until it reports success.
 */
#include "DialogScript.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

DialogScript::DialogScript() {
    // A zero interval fires on each turn of the event loop, nested loops of modal dialogs
    // included.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &DialogScript::Poll);
}

DialogScript& DialogScript::Add(std::function<bool()> step) {
    steps_.push_back(std::move(step));
    timer_.start();
    return *this;
}

void DialogScript::Poll() {
    // At most one step succeeds per timeout; one that returns false stays in front and holds back
    // the rest.
    if (!steps_.empty() && steps_.front()())
        steps_.pop_front();
    if (steps_.empty())
        timer_.stop();
}

DialogScript& DialogScript::OnShown(QWidget& window, std::function<void()> act) {
    // The window is captured by reference, so it must outlive the step.
    return When([&window] { return window.isVisible(); }, std::move(act));
}

DialogScript& DialogScript::When(std::function<bool()> ready, std::function<void()> act) {
    return Add([ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return false;
        act();
        return true;
    });
}

DialogScript& DialogScript::ChooseFile(const QString& path) {
    return OnModal<QFileDialog>([path](QFileDialog& dialog) {
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog's own checks the choice
    });
}

DialogScript& DialogScript::CancelFileDialog() {
    return OnModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
}

DialogScript& DialogScript::PressInBox(int button, QString* text) {
    return OnModal<QMessageBox>([button, text](QMessageBox& box) {
        if (text)
            *text = box.text();
        // A plain message offers only OK.
        QAbstractButton* pressed = box.button(QMessageBox::StandardButton(button));
        (pressed ? pressed : box.buttons().constFirst())->click();
    });
}

DialogScript& DialogScript::EnterText(const QString& text) {
    return OnModal<QInputDialog>([text](QInputDialog& dialog) {
        dialog.setTextValue(text);
        dialog.accept();
    });
}
