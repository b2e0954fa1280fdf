#pragma once

#include <functional>

#include <QObject>

class QAction;
class QFileDialog;
class QMdiArea;
class QMenu;
class TestDocument;

// "Импорт вопросов…" and "Экспорт…" of the file menu: questions come into the
// active test from a GIFT, Aiken or Moodle XML question bank, and the active
// test goes out as GIFT or Moodle XML.
class QuestionBankMenu : public QObject {
    Q_OBJECT

public:
    // Puts its items into `fileMenu` before `before`. The questions go into
    // the active test of `frame`, or into a new one that `newDocument` opens.
    QuestionBankMenu(QMenu& fileMenu, QAction* before, QMdiArea& frame,
                     std::function<TestDocument*()> newDocument);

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

    QMdiArea& frame_;
    std::function<TestDocument*()> newDocument_;
};
