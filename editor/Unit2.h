#pragma once

#include "editor/TestDocument.h"

#include <functional>

class QAction;
class QMenu;
class StringGrid;

// A document window: one test, its questions listed in a grid.
class TForm2 : public TestDocument {
    Q_OBJECT

public:
    // Asked before the window of a changed test closes: true when it may close.
    using CloseCheck = std::function<bool(TForm2&)>;

    explicit TForm2(CloseCheck mayClose, QWidget* parent = nullptr);

    static constexpr QSize DefaultSize{509, 339};

    // Rewrites the grid from Test.
    void FillQuestionGrid() override;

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

    CloseCheck mayClose_;
};
