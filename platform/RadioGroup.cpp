#include "RadioGroup.h"

#include <algorithm>

#include <QButtonGroup>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    for (int i = 0; i < items.size(); ++i)
        buttons_->addButton(new QRadioButton(items[i], this), i);
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool chosen) {
        if (chosen)
            emit ItemChosen();
    });
}

int RadioGroup::ItemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* item = buttons_->button(index)) {
        item->setChecked(true);
        return;
    }
    buttons_->setExclusive(false);
    for (QAbstractButton* item : buttons_->buttons())
        item->setChecked(false);
    buttons_->setExclusive(true);
}

QAbstractButton* RadioGroup::Item(int index) const {
    return buttons_->button(index);
}

// The items share the inner height evenly, as a classic radio group lays them out.
void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    const QList<QAbstractButton*> items = buttons_->buttons();
    if (items.isEmpty())
        return;
    const int top = 18;
    const int step = std::max(1, (height() - top - 4) / int(items.size()));
    for (int i = 0; i < items.size(); ++i)
        items[i]->setGeometry(8, top + i * step, width() - 16, std::min(step, 20));
}
