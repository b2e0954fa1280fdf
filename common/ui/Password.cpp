// The edit-password prompt.

#include "common/ui/Password.h"

#include "platform/FitText.h"
#include "platform/NamedWidgets.h"
#include "platform/PasswordStars.h"
#include "platform/WaitWhile.h"
#include "platform/Win1251.h"

#include <algorithm>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TPasswordDlg* PasswordDlg = nullptr;

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Password Dialog"));
    setModal(false);
    setFixedSize(278, 78);
    move(245, 128);

    Label1 = Place(new QLabel(QStringLiteral("Введите пароль"), this), "Label1", 8, 9, 81, 13);
    Label1->adjustSize();

    E = Place(new QLineEdit(this), "E", 8, 27, 263, 21);
    E->setEchoMode(QLineEdit::Password);
    ShowPasswordAsStars(*E);

    OKBtn = Place(new QPushButton(QStringLiteral("OK"), this), "OKBtn", 110, 49, 75, 25);
    OKBtn->setDefault(true);

    CancelBtn =
        Place(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 190, 49, 75, 25);
    CancelBtn->setAutoDefault(false);

    CB = Place(new QCheckBox(QStringLiteral("Не скрывать"), this), "CB", 10, 50, 97, 17);
    FitToText();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPasswordDlg::CancelBtnClick);
    // Toggled, not clicked: the keyboard and screen readers work the box too.
    connect(CB, &QCheckBox::toggled, this, &TPasswordDlg::CBClick);
}

// Larger fonts than the designed ones push the controls right and down.
void TPasswordDlg::FitToText() {
    FitToCaption(*E);
    FitToCaption(*CB);
    KeepBelow(*E, *Label1, 0);
    KeepBelow(*OKBtn, *E, 1);
    KeepBelow(*CancelBtn, *E, 1);
    KeepBelow(*CB, *E, 2);
    KeepRightOf(*OKBtn, *CB, 3);
    KeepRightOf(*CancelBtn, *OKBtn, 5);
    const QRect used = childrenRect();
    setFixedSize(std::max(width(), used.right() + 1 + 13),
                 std::max(height(), used.bottom() + 1 + 4));
    E->resize(width() - 15, E->height());
}

bool TPasswordDlg::WaitForAnswer() {
    Waiting = true;
    WaitWhileOpen(*this, Waiting);
    return Accepted;
}

std::optional<std::string> TPasswordDlg::Ask() {
    E->clear();
    show();
    if (!WaitForAnswer())
        return std::nullopt;
    return fromUi(E->text());
}

// Every way of closing (OK, Cancel, Esc, the close box) comes through here.
void TPasswordDlg::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPasswordDlg::FormShow() {
    Accepted = false;
    E->setFocus();
}

void TPasswordDlg::FormClose() {
    Waiting = false;
}

void TPasswordDlg::OKBtnClick() {
    Accepted = true;
    accept();
}

void TPasswordDlg::CancelBtnClick() {
    reject();
}

void TPasswordDlg::CBClick() {
    E->setEchoMode(CB->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}
