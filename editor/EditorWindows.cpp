#include "EditorWindows.h"

#include "Password.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"

EditorWindows::EditorWindows() {
    Form1 = new TForm1;
    OKDlg = new TOKDlg(Form1);
    PasswordDlg = new TPasswordDlg(Form1);
    Form3 = new TForm3(Form1);
}

EditorWindows::~EditorWindows() {
    delete Form1;
    Form1 = nullptr;
    OKDlg = nullptr;
    PasswordDlg = nullptr;
    Form3 = nullptr;
}
