#pragma once

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;

// A framed column of radio buttons, one of them chosen.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // -1 when no item is chosen.
    int ItemIndex() const;
    // Chooses an item; -1 (or any other value) chooses none.
    void SetItemIndex(int index);
    QAbstractButton* Item(int index) const;

signals:
    // An item became the chosen one: clicked, chosen with the keyboard or by
    // a screen reader, or set.
    void ItemChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup* buttons_;
};
