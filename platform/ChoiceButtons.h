#pragma once

#include <vector>

#include <QCheckBox>
#include <QRadioButton>

class QLineEdit;

// Answer options wrap a long text over further lines, which Qt's own buttons
// do not, and tell how high the wrapped text is. The whole row takes the click.

class WrappingRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

// The height of an answer row whose caption takes one line.
constexpr int AnswerRowHeight = 30;

// Places answer buttons one under another from `top`, in the order given (the
// order on screen), each `width` wide and one row high, or higher where its
// wrapped caption needs more: a longer caption moves the rows below it down,
// so no text runs over another. Returns where the last row ends.
int StackAnswerRows(const std::vector<QAbstractButton*>& onScreenOrder, int left, int top,
                    int width);

// A text for these buttons' captions: "&" stands for itself, not for a shortcut.
QString PlainCaption(QString text);

// Destroys a question's answer controls and leaves none.
void DestroyAnswerControls(std::vector<QRadioButton*>& radioButtons,
                           std::vector<QCheckBox*>& checkBoxes, QLineEdit*& answerEdit);
