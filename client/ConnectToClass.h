#pragma once

#include "classroom/ClassConnection.h"
#include "classroom/ClassMessages.h"

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class ServerBrowser;

// A class joined: the connection to its server and the test the pupil chose.
struct ClassChoice {
    std::unique_ptr<ClassConnection> Connection;
    ClassTest Test;
};

// "Подключиться к классу…" in two steps: the server's address (the servers
// found on the network listed, a typed address always taken) and the class
// code; then the class's test to take.
class ConnectToClassDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConnectToClassDialog(QWidget* parent = nullptr);
    ~ConnectToClassDialog() override;

    // "ОК": the first step asks the server for its tests, the second takes the
    // test chosen.
    void OkClick();
    void BackClick();
    // What was chosen, once the dialog is accepted.
    std::optional<ClassChoice> TakeChoice();

    QStackedWidget* Steps;
    QComboBox* Address;
    QLineEdit* Code;
    QListWidget* Tests;
    QLabel* Progress;
    QPushButton* BackButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void AskForTests();
    void ShowTests(std::vector<ClassTest> tests);
    void AddServer(const QString& name, const QString& address);
    void RemoveServer(const QString& name);
    // The address typed, or that of the server chosen from the list.
    QString ChosenAddress() const;

    std::unique_ptr<ClassConnection> connection_;
    std::vector<ClassTest> tests_;
    ServerBrowser* browser_;
};

// Asks the pupil for the class and its test; nothing when they cancel.
std::optional<ClassChoice> ConnectToClass(QWidget* parent);
