#pragma once

#include <QString>

class QWidget;

// The program's boxes; each takes the program's title as its caption.

// A plain message box with an OK button.
void ShowMessage(const QString& text, QWidget* parent = nullptr);

// The standard error box for a failure that ended a command.
void ShowError(const QString& text, QWidget* parent = nullptr);

// A confirmation with OK and Cancel; true for OK.
bool ConfirmOkCancel(const QString& text, QWidget* parent = nullptr);

// A confirmation with Yes and No; true for Yes.
bool ConfirmYesNo(const QString& text, QWidget* parent = nullptr);

enum class YesNoCancel { Yes, No, Cancel };

// A question with Yes, No and Cancel; closing the box is Cancel.
YesNoCancel AskYesNoCancel(const QString& text, QWidget* parent = nullptr);

// An input box; Cancel or closing gives back the default text.
QString InputBox(const QString& title, const QString& prompt, const QString& defaultText,
                 QWidget* parent = nullptr);
