#pragma once

#include <vector>

#include <QCheckBox>
#include <QRadioButton>

class QLineEdit;

// Answer options wrap a long text over the height of their row, which Qt's
// own buttons do not. The whole row takes the click.

class WrappingRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

// A text for these buttons' captions: "&" stands for itself, not for a shortcut.
QString PlainCaption(QString text);

// Destroys a question's answer controls and leaves none.
void DestroyAnswerControls(std::vector<QRadioButton*>& radioButtons,
                           std::vector<QCheckBox*>& checkBoxes, QLineEdit*& answerEdit);
