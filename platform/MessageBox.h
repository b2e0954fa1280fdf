#pragma once

#include <QString>

class QWidget;

// A plain message box: the text, an OK button, the program's title as caption.
void ShowMessage(const QString& text, QWidget* parent = nullptr);

// The standard error box for a failure that ended a command.
void ShowError(const QString& text, QWidget* parent = nullptr);
