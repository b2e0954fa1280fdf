// The program's message, confirmation and error boxes.

#include "platform/MessageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

void ShowMessage(const QString& text, QWidget* parent) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void ShowError(const QString& text, QWidget* parent) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool ConfirmOkCancel(const QString& text, QWidget* parent) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool ConfirmYesNo(const QString& text, QWidget* parent) {
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

YesNoCancel AskYesNoCancel(const QString& text, QWidget* parent) {
    switch (QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return YesNoCancel::Yes;
    case QMessageBox::No:
        return YesNoCancel::No;
    default:
        return YesNoCancel::Cancel;
    }
}

QString InputBox(const QString& title, const QString& prompt, const QString& defaultText,
                 QWidget* parent) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    return accepted ? text : defaultText;
}
