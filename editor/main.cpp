// test-editor: the application object and the editor's windows.

#include "editor/EditorWindows.h"
#include "editor/Unit1.h"
#include "platform/Application.h"

int main(int argc, char* argv[]) {
    Application application(argc, argv, QStringLiteral("Редактор тестов"));
    const EditorWindows windows;
    Form1->show();
    return application.exec();
}
