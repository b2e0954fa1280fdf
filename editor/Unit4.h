#pragma once

#include "common/TestModel.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class SpinEdit;

// The answer dialog: one answer option's text, points and correctness. It is
// shown without making the program modal; the question editor waits while
// IsOpen holds.
class TOKDlg : public QDialog {
    Q_OBJECT

public:
    explicit TOKDlg(QWidget* parent = nullptr);

    // Empties the controls and Answer.
    void ResetAnswer();

    bool IsOpen = false;
    bool Accepted = false;
    OTBRec Answer;

    QFrame* Bevel1;
    QPlainTextEdit* M;
    SpinEdit* SE;
    QCheckBox* CB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Every way of closing (OK, Cancel, Esc, the close box) comes through here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitToText();
    void FormShow();
    void FormClose();
    void OKBtnClick();
    void CancelBtnClick();
};

extern TOKDlg* OKDlg;
