#pragma once

class QPushButton;
class QRect;
class QSize;
class QWidget;

// The windows keep their designed places and sizes as far as the desktop's
// fonts allow; where a caption would be cut, its control grows and the
// controls beside it make room.

// The room a push button's style leaves its caption.
QRect CaptionRoom(const QPushButton& button);

// The least size of a push button that shows its caption whole on one line
// within the frame and margins its style gives it.
QSize CaptionNeeds(const QPushButton& button);

// Grows a control to the size its caption needs; never shrinks it.
void FitToCaption(QWidget& control);

// Moves `widget` right, if need be, so that it begins `gap` pixels or more
// to the right of `left`.
void KeepRightOf(QWidget& widget, const QWidget& left, int gap);

// Moves `widget` down, if need be, so that it begins `gap` pixels or more
// below `above`.
void KeepBelow(QWidget& widget, const QWidget& above, int gap);
