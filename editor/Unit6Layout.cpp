// Where the settings dialog's controls go at the desktop's fonts.

#include "editor/Unit6.h"
#include "platform/ClickLabel.h"
#include "platform/FitText.h"
#include "platform/SpinEdit.h"
#include "platform/WrapPushButton.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The designed gaps: between the two columns of boxes and between the boxes
// and the row of labels, check boxes and buttons below them.
constexpr int ColumnGap = 9;
constexpr int RowGap = 9;
constexpr int BoxMargin = 10;

// The top of a group box's first control: below its caption.
int FirstTop(const QGroupBox& box, int designed) {
    return std::max(designed, box.fontMetrics().height() + 4);
}

void Widen(QWidget& control, int width) {
    control.resize(std::max(control.width(), width), control.height());
}

void SetTop(QWidget& control, int top) {
    control.move(control.x(), top);
}

// A group box as large as its controls need, and never smaller than designed.
void FitBox(QGroupBox& box, int designedWidth, int designedHeight) {
    const QRect used = box.childrenRect();
    box.resize(std::max(designedWidth, used.right() + 1 + BoxMargin),
               std::max(designedHeight, used.bottom() + 1 + BoxMargin - 2));
}

} // namespace

// The designed places hold as long as the captions fit them at the
// dialog's fonts (the desktop's, and the test's fonts of the two labels);
// where one does not, its control grows and the controls to its right and
// below move on.
void TForm6::ArrangeControls() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1, RB2, RB1, L1, L2, CBox1, CBox2, CBox3})
        control->adjustSize();

    // Time: the list, then the seconds and their label.
    Widen(*CB1, CB1->sizeHint().width());
    SetTop(*CB1, FirstTop(*GroupBox1, 20));
    KeepBelow(*SE1, *CB1, 8);
    KeepRightOf(*Label1, *SE1, 2);
    SetTop(*Label1, SE1->y() + (SE1->height() - Label1->height()) / 2);
    FitBox(*GroupBox1, 181, 81);

    // Questions: the two choices, then the count.
    SetTop(*RB2, FirstTop(*GroupBox2, 18));
    KeepBelow(*RB1, *RB2, 1);
    KeepBelow(*SE2, *RB1, 0);
    FitBox(*GroupBox2, 181, 81);
    const int leftWidth = std::max(GroupBox1->width(), GroupBox2->width());
    GroupBox1->resize(leftWidth, GroupBox1->height());
    GroupBox2->setGeometry(0, GroupBox1->geometry().bottom(), leftWidth, GroupBox2->height());
    Widen(*SE2, leftWidth - SE2->x() - 6);

    // Answers: the two lists, the formula with its help button, the check.
    const int listWidth = std::max({261, CB2->sizeHint().width(), CB3->sizeHint().width()});
    for (QComboBox* list : {CB2, CB3})
        list->resize(listWidth, list->height());
    SetTop(*CB2, FirstTop(*GroupBox3, 20));
    KeepBelow(*CB3, *CB2, 8);
    KeepBelow(*M, *CB3, 8);
    const int formulaHeight = std::max(61, Button4->heightForWidth(Button4->width()));
    M->resize(listWidth - Button4->width() + 1, formulaHeight);
    Button4->setGeometry(M->geometry().right(), M->y(), Button4->width(), formulaHeight);
    const QFontMetrics checkFont = Button3->fontMetrics();
    Button3->setGeometry(Button3->x(), M->geometry().bottom(), listWidth,
                         std::max(11, checkFont.height() + 6));
    FitBox(*GroupBox3, 281, 161);
    GroupBox3->move(leftWidth + ColumnGap, 0);

    // Both columns end on one line.
    const int boxesBottom =
        std::max(GroupBox2->geometry().bottom(), GroupBox3->geometry().bottom());
    GroupBox2->resize(GroupBox2->width(), boxesBottom + 1 - GroupBox2->y());
    GroupBox3->resize(GroupBox3->width(), boxesBottom + 1);

    // Below: the two font labels, the check boxes beside them, the buttons.
    const int rowTop = boxesBottom + 1 + RowGap;
    L2->move(20, rowTop);
    L1->move(20, std::max(rowTop + 30, L2->geometry().bottom() + 3));
    const int boxesLeft = std::max({190, L1->geometry().right() + 12, L2->geometry().right() + 12});
    CBox2->move(boxesLeft, rowTop);
    CBox1->move(boxesLeft, std::max(rowTop + 20, CBox2->geometry().bottom() + 1));
    CBox3->move(boxesLeft, std::max(rowTop + 40, CBox1->geometry().bottom() + 1));
    const int checkBoxesRight =
        std::max({CBox1->geometry().right(), CBox2->geometry().right(), CBox3->geometry().right()});
    for (QPushButton* button : {Button2, Button1})
        FitToCaption(*button);
    const int buttonWidth = std::max(Button2->width(), Button1->width());
    for (QPushButton* button : {Button2, Button1})
        button->resize(buttonWidth, button->height());
    const int buttonsLeft =
        std::max({GroupBox3->geometry().right() + 1 - Button2->width(), checkBoxesRight + 12});
    Button2->move(buttonsLeft, rowTop);
    Button1->move(buttonsLeft, std::max(rowTop + 30, Button2->geometry().bottom() + 6));

    MH->move(std::max(GroupBox3->geometry().right(), Button2->geometry().right()) + 1 + ColumnGap,
             0);
    MH->resize(MH->width(),
               std::max({221, Button1->geometry().bottom() + 1, L1->geometry().bottom() + 1,
                         CBox3->geometry().bottom() + 1}));
    FitToControls();
}
