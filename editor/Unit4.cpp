// The answer dialog: one answer option's text, points and correctness.

#include "editor/Unit4.h"

#include "editor/LossWarnings.h"
#include "platform/FitText.h"
#include "platform/NamedWidgets.h"
#include "platform/SpinEdit.h"
#include "platform/Win1251.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

// Lets the user edit one answer option, with the field Answer carrying it in and out. Showing the
// dialog copies Answer into the controls and clears Accepted; OK copies the controls back and sets
// Accepted, while the other ways of closing leave Answer as it was. IsOpen holds from the first
// show until done, so Accepted is final once IsOpen has dropped.
TOKDlg* OKDlg = nullptr;

TOKDlg::TOKDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OKDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(false);
    setFixedSize(313, 214);

    Bevel1 = Place(new QFrame(this), "Bevel1", 8, 8, 297, 161);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    M = Place(new QPlainTextEdit(this), "M", 20, 20, 271, 111);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setTabChangesFocus(true);

    SE = Place(new SpinEdit(this), "SE", 20, 140, 121, 22);
    SE->setRange(0, 127);
    SE->setValue(0);

    CB = Place(new QCheckBox(QStringLiteral("Правильный ответ"), this), "CB", 150, 140, 141, 17);

    OKBtn = Place(new QPushButton(QStringLiteral("OK"), this), "OKBtn", 79, 180, 75, 25);
    OKBtn->setDefault(true);

    CancelBtn =
        Place(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 159, 180, 75, 25);
    // Keeps Cancel from becoming the default button in place of OK when it takes the focus.
    CancelBtn->setAutoDefault(false);
    FitToText();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(OKBtn, &QPushButton::clicked, this, &TOKDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOKDlg::CancelBtnClick);
}

// A caption wider than designed widens the frame, the text and the dialog;
// the buttons stay centred.
void TOKDlg::FitToText() {
    FitToCaption(*CB);
    // At the designed size the check box ends at 290 and the frame at 304, so wider is 0. A
    // caption 20 pixels longer gives 20: frame, text and dialog grow by 20, the buttons move by
    // 10.
    constexpr int FrameMargin = 14; // between the check box and the frame's right side
    const int wider =
        std::max(0, CB->geometry().right() + FrameMargin - Bevel1->geometry().right());
    Bevel1->resize(Bevel1->width() + wider, Bevel1->height());
    M->resize(M->width() + wider, M->height());
    for (QPushButton* button : {OKBtn, CancelBtn})
        button->move(button->x() + wider / 2, button->y());
    setFixedSize(width() + wider, height());
}

void TOKDlg::ResetAnswer() {
    M->clear();
    SE->setValue(0);
    CB->setChecked(false);
    Answer = OTBRec{};
}

void TOKDlg::done(int result) {
    // IsOpen drops before the base class emits finished, so handlers of that signal already see
    // the dialog as closed.
    FormClose();
    QDialog::done(result);
}

void TOKDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TOKDlg::FormShow() {
    // Restoring a minimised window also brings a show event; loading again would overwrite what
    // was typed.
    if (IsOpen)
        return;
    IsOpen = true;
    Accepted = false;
    M->setPlainText(toUi(Answer.Text));
    SE->setValue(Answer.Points);
    CB->setChecked(Answer.Correct);
    M->setFocus();
}

void TOKDlg::FormClose() {
    IsOpen = false;
}

void TOKDlg::OKBtnClick() {
    SE->interpretText(); // a number typed out of range comes back into it
    // A refusal leaves the dialog open, with Answer and Accepted unchanged.
    if (!ConfirmTextLoss(M->toPlainText(), this))
        return;
    Accepted = true;
    Answer.Text = fromUi(M->toPlainText());
    Answer.Points = std::uint8_t(SE->value());
    Answer.Correct = CB->isChecked();
    accept();
}

void TOKDlg::CancelBtnClick() {
    reject();
}
