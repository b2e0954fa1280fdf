#pragma once

#include <deque>
#include <functional>
#include <type_traits>

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>

// Answers the dialogs a handler opens, in order, while the handler waits on
// them. Each step runs once, on the next dialog it fits. A step may add steps
// and open dialogs of its own: those are answered while it waits on them.
class DialogScript : public QObject {
public:
    DialogScript();

    // The next modal dialog of this type, once `ready` holds as well.
    template <class Dialog>
    DialogScript& OnModal(
        std::type_identity_t<std::function<void(Dialog*)>> act,
        std::function<bool()> ready = [] { return true; }) {
        return When(
            [ready = std::move(ready)] {
                auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible() && ready();
            },
            [act = std::move(act)] {
                act(qobject_cast<Dialog*>(QApplication::activeModalWidget()));
            });
    }
    // A window shown without being modal (the password prompt, the editor's
    // answer dialog), once it is shown.
    template <class Window>
    DialogScript& OnShown(Window& window, std::type_identity_t<std::function<void(Window*)>> act) {
        return When([&window] { return window.isVisible(); },
                    [&window, act = std::move(act)] { act(&window); });
    }
    // Whatever is up once `ready` holds.
    DialogScript& When(std::function<bool()> ready, std::function<void()> act);

    // Common answers.
    // Picks `path` (and the file type `filter`, when given) in the next file dialog.
    DialogScript& ChooseFile(const QString& path, const QString& filter = {});
    DialogScript& CancelFileDialog();
    // Presses `button` (or the only one there is) in the next message box and
    // keeps its text.
    DialogScript& PressInBox(int button, QString* text = nullptr);
    DialogScript& EnterText(const QString& text);
    // Types `password` into the password prompt and confirms it (or cancels).
    DialogScript& EnterPassword(const QString& password, bool confirm = true);

    bool Done() const { return steps_.empty(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void Poll();

    std::deque<Step> steps_;
    QTimer timer_;
};
