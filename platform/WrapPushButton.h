#pragma once

#include <QPushButton>

// A push button whose caption wraps onto further lines within its width.
class WrapPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
