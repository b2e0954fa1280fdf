#pragma once

#include "school/SchoolAddress.h"
#include "school/SchoolResults.h"

#include <functional>
#include <vector>

#include <QDialog>
#include <QFutureWatcher>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Результаты школы": the results in the school's database, a row per pupil and test, chosen
// by class, pupil, test and days; two spellings of a pupil joined into one; the table saved
// for a spreadsheet. The database is asked on a thread of its own, so an unreachable one never
// holds the window up.
class SchoolResultsWindow : public QDialog {
    Q_OBJECT

public:
    SchoolResultsWindow(SchoolAddress address, QWidget* parent = nullptr);
    ~SchoolResultsWindow() override;

    void ShowClick();
    // The two pupils chosen in the table (of one class) become one: the upper row's.
    void JoinClick();
    void SaveClick();
    // The rows shown, as CSV; false when the file could not be written.
    bool SaveCsv(const QString& path);
    // Whether a question to the database is under way, or its answer not yet shown.
    bool Busy() const { return asking_; }

    QLineEdit* ClassFilter;
    QLineEdit* PupilFilter;
    QLineEdit* TestFilter;
    QCheckBox* FromBox;
    QDateEdit* FromDate;
    QCheckBox* ToBox;
    QDateEdit* ToDate;
    QPushButton* ShowButton;
    QPushButton* JoinButton;
    QPushButton* SaveButton;
    QTableWidget* Results;
    QLabel* Notice;

private:
    struct Answer {
        std::vector<SchoolResult> Results;
        QString Problem;
    };

    // Runs `work` with a connection of its own on another thread, then shows what it read.
    void Ask(std::function<void(QSqlDatabase&)> work);
    void Shown();
    ResultsFilter Filter() const;

    SchoolAddress address_;
    std::vector<SchoolResult> shown_;
    bool asking_ = false;
    QFutureWatcher<Answer> watcher_;
};
