#pragma once

#include <QObject>

class QAction;
class QFileDialog;
class TForm1;

// "Импорт вопросов…" and "Экспорт…" of the file menu: questions come into the
// active test from a GIFT, Aiken or Moodle XML question bank, and the active
// test goes out as GIFT or Moodle XML.
class QuestionBankMenu : public QObject {
    Q_OBJECT

public:
    // Puts its items into the main window's file menu, after "Открыть".
    explicit QuestionBankMenu(TForm1& mainWindow);

    QAction* ImportQuestions;
    QAction* ExportTest;
    QFileDialog* ImportDialog;
    QFileDialog* ExportDialog;

    // Adds the questions of a bank to the active test, or to a new one when
    // none is open, and tells what was left out.
    void ImportQuestionsClick();
    void ExportTestClick();

private:
    void FileMenuOpens();

    TForm1& mainWindow_;
};
