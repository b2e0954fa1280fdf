// A framed column of radio buttons, one of them chosen.

#include "platform/RadioGroup.h"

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

QSize RadioGroup::sizeHint() const {
    int width = fontMetrics().horizontalAdvance(title()) + 2 * ItemLeft;
    int height = ItemsTop() + ItemsBottom;
    for (const QAbstractButton* item : buttons_->buttons()) {
        width = std::max(width, item->sizeHint().width() + 2 * ItemLeft);
        height += item->sizeHint().height();
    }
    return {width, height};
}

int RadioGroup::ItemsTop() const {
    return std::max(18, fontMetrics().height() + 4);
}

// The items share the inner height evenly, as a classic radio group lays them out.
void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    const QList<QAbstractButton*> items = buttons_->buttons();
    if (items.isEmpty())
        return;
    const int top = ItemsTop();
    const int step = std::max(1, (height() - top - ItemsBottom) / int(items.size()));
    const int itemHeight = std::max(20, items.first()->sizeHint().height());
    for (int i = 0; i < items.size(); ++i)
        items[i]->setGeometry(ItemLeft, top + i * step, width() - 2 * ItemLeft,
                              std::min(step, itemHeight));
}
