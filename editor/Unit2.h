#pragma once

#include "TestModel.h"

#include <optional>

#include <QMdiSubWindow>

class QAction;
class QMenu;
class StringGrid;

// A document window: one test, its questions listed in a grid.
class TForm2 : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    static constexpr QSize DefaultSize{509, 339};

    // Rewrites the grid from Test.
    void FillQuestionGrid();
    // Adds the question (EditIndex -1) or puts it in place of question EditIndex.
    void StoreQuestion(const TestRec& question);
    // Appends the questions while the test has room and returns how many it
    // took. Adding questions empties the protocol, as storing one does, so a
    // protocol with entries is emptied only if the author agrees: otherwise
    // nothing is added and nothing returned.
    std::optional<std::size_t> AddQuestions(const std::vector<TestRec>& questions);

    CTest Test;
    // The question the editor was last opened on from this window; -1 for a
    // new one, and before the editor was opened here. Deleting and moving
    // questions keep it on the same question, or make it -1 when that one is gone.
    int EditIndex = -1;
    // Whether Test changed since it was opened or last saved.
    bool Modified = false;
    // The file Test was opened from or last saved to; empty for a new test.
    QString FileName;

    StringGrid* SG;
    QMenu* PopupMenu1;
    QAction* N5;
    QAction* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;

    void PopupMenu1Popup();
    void N5Click();
    void N2Click();
    void N1Click();
    void N4Click();
    void SGRowMoved(int from, int to);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // The question in the top selected row; -1 when that row holds none.
    int SelectedQuestion() const;
};
