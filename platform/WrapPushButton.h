#pragma once

#include <QPushButton>

// A push button whose caption wraps onto further lines within its width.
class WrapPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // The height its caption needs, wrapped within `width`.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
