#pragma once

#include <QSpinBox>

// A spin box that takes any number typed into it and brings it into its range
// when the text is taken (losing the focus, Enter, interpretText()); a text
// that is no number counts as the minimum.
class SpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit SpinEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    int valueFromText(const QString& text) const override;
};
