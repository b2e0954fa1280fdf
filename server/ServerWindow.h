#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QMainWindow>

class ClassServer;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;
class SchoolResultsWindow;
struct PupilRow;
struct ServerSettings;

// The teacher's window of the class's server: the tests, "Начать" and
// "Завершить", the address and class code to read out, and the pupils'
// table, refreshed every second.
class ServerWindow : public QMainWindow {
    Q_OBJECT

public:
    // Opens the server's store; a class a stop left open goes on at once.
    // Throws ServerError.
    explicit ServerWindow(const ServerSettings& settings, QWidget* parent = nullptr);
    ~ServerWindow() override;

    void OpenTestsClick();
    void StartClick();
    void EndClick();
    void ExitClick();
    // "Результаты школы…": the school database's results, when the server has one.
    void SchoolResultsClick();
    // Lets the chosen pupil go on on another computer, or no longer.
    void AllowMoveClick();
    // Adds tests as if chosen in "Открыть тест".
    void AddTests(const QStringList& paths);
    // Reads the pupils' table anew.
    void Refresh();

    QFileDialog* Open;
    QListWidget* Tests;
    QLineEdit* SchoolClass; // the school's class whose pupils take the tests
    QPushButton* StartButton;
    QPushButton* EndButton;
    QLabel* AddressLabel;
    QLabel* CodeLabel;
    QLabel* Notice;
    QTableWidget* Pupils;
    // In the table's context menu and on the button beneath it.
    QAction* AllowMove;
    QPushButton* AllowMoveButton;
    QTimer* RefreshTimer;
    SchoolResultsWindow* SchoolResults = nullptr; // made when first asked for

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenu();
    void ShowServing();
    void ShowRow(int row, const PupilRow& pupil);
    void ShowAllowMove();
    // The pupil's row the teacher chose, or -1.
    int ChosenRow() const;
    void ShowStatus(int unwritten);

    std::unique_ptr<ClassServer> server_;
    std::vector<std::filesystem::path> tests_;
    // The table's rows as last read.
    std::vector<PupilRow> rows_;
};
