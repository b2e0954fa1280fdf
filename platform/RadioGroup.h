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
    // Room for the caption and every item whole.
    QSize sizeHint() const override;

signals:
    // An item became the chosen one: clicked, chosen with the keyboard or by
    // a screen reader, or set.
    void ItemChosen();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int ItemLeft = 8;
    static constexpr int ItemsBottom = 4;
    // Below the caption.
    int ItemsTop() const;

    QButtonGroup* buttons_;
};
