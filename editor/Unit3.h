#pragma once

#include "common/TestModel.h"

#include <QPointer>
#include <QWidget>

class ImageBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;
class StringGrid;
class TestDocument;

// The question editor: one question's text, pictures, numbering style, kind
// of answer and answer options, on a working copy that "OK" hands to the
// active document window of `frame`.
class TForm3 : public QWidget {
    Q_OBJECT

public:
    explicit TForm3(const QMdiArea& frame, QWidget* parent = nullptr);

    // Shows the editor in front, on a copy of question `index` of the test of
    // `document`, or on a new question for -1 (no text, no answers, placeholder
    // pictures). The document's EditIndex becomes `index`: only there does "OK"
    // put the copy in place of a question; any other window adds it as a new one.
    void Edit(TestDocument& document, int index);

    // The working copy, as Edit loaded it and the controls changed it since.
    const TestRec& EditedQuestion = edited_;
    int LastCol = -1;
    int LastRow = -1;
    bool DblClicked = false;

    ImageBox* Img1;
    ImageBox* Img2;
    RadioGroup* RG;
    QLabel* Label1;
    ImageBox* Img;
    QPlainTextEdit* M;
    QComboBox* CB1;
    QComboBox* CB2;
    StringGrid* SG;
    QMenu* PopupMenu1;
    QAction* N1;
    QAction* N3;
    QAction* N2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QFileDialog* OpenP;

    void RGClick();
    void Img1Click(ImageBox* box);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void N1Click();
    void N3Click();
    void N2Click();
    void SGDblClick();
    void SGSelectCell(int col, int row, bool& canSelect);
    void SGKeyDown(int key);
    void SGRowMoved(int from, int to);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // Loads the working copy into the controls.
    void ShowEditedQuestion();
    void FillAnswerGrid();
    void CreateControls();
    void FitToText();
    // Where the numbering and kind lists are on the screen.
    QRect ListsOnScreen() const;
    void ShowPictureBoxes();
    int NewAnswerRow() const { return int(edited_.Answers.size()) + 1; }
    bool HoldsAnswer(int row) const { return row >= 1 && row < NewAnswerRow(); }
    void AddOrChangeAnswer(int row);
    void AddAnswer();
    void WaitForAnswer();
    void ChangeAnswer(int row);
    void DeleteAnswer(int row);
    void ToggleCorrect(int row);
    void StopAnswerDialog();
    // Says why no answer can be added; false when one can.
    bool AnswersAreFull();

    const QMdiArea& frame_;
    TestRec edited_;
    // The document window Edit was last called for.
    QPointer<TestDocument> origin_;

    // Counts the loads of the working copy, so that an answer dialog that
    // closes after another question was loaded is not applied to it.
    unsigned loads_ = 0;
};

extern TForm3* Form3;

// Waits, handling the program's events, while the answer dialog is open; the
// dialog takes the activation back from any other window of the program.
void WaitAnswerDialog();

// The 20 x 20 picture shown for a missing one: a dark red cross on white.
Bitmap PlaceholderPicture();
