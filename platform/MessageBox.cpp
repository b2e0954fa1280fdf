#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessage(const QString& text, QWidget* parent) {
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void ShowError(const QString& text, QWidget* parent) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}
