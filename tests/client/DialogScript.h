#pragma once

#include <deque>
#include <functional>

#include <QApplication>
#include <QObject>
#include <QTimer>

class QMessageBox;
class QWidget;

// Answers the dialogs a handler opens, in order, while the handler waits on
// them. Each step runs once, on the next dialog it fits.
class DialogScript : public QObject {
public:
    DialogScript();

    // The next modal dialog of this type, once `ready` holds as well.
    template <class Dialog>
    DialogScript& OnModal(
        std::function<void(Dialog&)> act, std::function<bool()> ready = [] { return true; }) {
        return Add([act = std::move(act), ready = std::move(ready)] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !ready())
                return false;
            act(*dialog);
            return true;
        });
    }
    // A window shown without being modal (the password prompt).
    DialogScript& OnShown(QWidget& window, std::function<void()> act);
    // Whatever is up once `ready` holds.
    DialogScript& When(std::function<bool()> ready, std::function<void()> act);

    // Common answers.
    DialogScript& ChooseFile(const QString& path);
    DialogScript& CancelFileDialog();
    // Presses `button` (or the only one there is) in the next message box and
    // keeps its text.
    DialogScript& PressInBox(int button, QString* text = nullptr);
    DialogScript& EnterText(const QString& text);

    bool Done() const { return steps_.empty(); }

private:
    DialogScript& Add(std::function<bool()> step);
    void Poll();

    std::deque<std::function<bool()>> steps_;
    QTimer timer_;
};
