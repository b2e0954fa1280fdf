// The editor's windows, created and destroyed together.

#include "editor/EditorWindows.h"

#include "common/ui/Password.h"
#include "editor/Unit1.h"
#include "editor/Unit3.h"
#include "editor/Unit4.h"
#include "editor/Unit5.h"
#include "editor/Unit6.h"

EditorWindows::EditorWindows() {
    Form1 = new TForm1;
    OKDlg = new TOKDlg(Form1);
    Form5 = new TForm5(Form1);
    Form6 = new TForm6(Form1);
    PasswordDlg = new TPasswordDlg(Form1);
    Form3 = new TForm3(*Form1->MdiArea, Form1);
}

EditorWindows::~EditorWindows() {
    delete Form1;
    Form1 = nullptr;
    OKDlg = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    PasswordDlg = nullptr;
    Form3 = nullptr;
}
