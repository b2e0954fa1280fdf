// A spin box that brings any number typed into its range.

#include "platform/SpinEdit.h"

#include <algorithm>

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {}

QValidator::State SpinEdit::validate(QString& text, int&) const {
    bool isNumber = false;
    const qlonglong number = text.trimmed().toLongLong(&isNumber);
    if (isNumber && number >= minimum() && number <= maximum())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void SpinEdit::fixup(QString& text) const {
    text = QString::number(valueFromText(text));
}

int SpinEdit::valueFromText(const QString& text) const {
    bool isNumber = false;
    const qlonglong number = text.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return minimum();
    return int(std::clamp<qlonglong>(number, minimum(), maximum()));
}
