#pragma once

#include "protocol/SharedFileLock.h"

#include <chrono>

#include <QMainWindow>

class QAction;
class QFileDialog;
class QMdiArea;
class QMenu;
class QuestionBankMenu;
class TForm2;

// The main window: a frame holding one document window per open test.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // A new document window titled `name`; with `fromFile`, the test at path
    // `name` is loaded into it (asking for its edit password), and the window
    // is closed again when the test is refused or cannot be read (the file
    // error is shown). Null when it was closed.
    TForm2* CreateDocument(const QString& name, bool fromFile);
    // A new, empty test in a window titled "Новый N", N one more than the windows open.
    TForm2* NewDocument();
    // The document window the frame reports as active; null when none is open.
    TForm2* ActiveDocument() const;
    QList<TForm2*> Documents() const;

    // Opens, in order, every parameter that is not a switch (a switch begins with "-").
    void OpenCommandLine(const QStringList& parameters);

    // Asks whether to save the changed test of `document` before its window
    // closes, and saves it if so: true when the window may close.
    bool MayClose(TForm2& document);

    // The program's parameters, opened when the window is first shown.
    QStringList CommandLine;

    QMdiArea* MdiArea;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* StatisticsItem; // the protocol's statistics and printing of the active test
    QAction* N5;
    QAction* N6;
    QMenu* N7;
    QAction* N8;
    QMenu* OKHA;
    QAction* N9;
    QAction* N11;
    QAction* N10;
    QFileDialog* Open;
    QFileDialog* Save;
    QuestionBankMenu* Banks;
    // How long a save waits for a test file that a client holds with nothing
    // changing.
    std::chrono::milliseconds LockGiveUpAfter = LockWaiting{}.GiveUpAfter;

    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void StatisticsItemClick();
    void N6Click();
    void N9Click();
    void N11Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenu();
    void CreateFileDialogs();
    void FormShow();
    void ListWindows();
    // Asks for the file, starting from `proposed`, and saves the test of
    // `document` there: false when the author cancelled. A file error is thrown.
    bool SaveDocument(TForm2& document, const QString& proposed);

    bool shown_ = false;
    // While the program ends, after every changed test was offered for saving.
    bool leaving_ = false;
    QString lastSavedName_;
};

extern TForm1* Form1;
