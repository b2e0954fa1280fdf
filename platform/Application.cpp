#include "Application.h"

#include "FileIO.h"
#include "MessageBox.h"

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
    setApplicationName(title);
    setApplicationDisplayName(title);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(ErrorText(error));
    }
    return false;
}

QString ErrorText(const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return QStringLiteral("Ошибка файла\n%1\n%2")
            .arg(QString::fromStdString(file->Path().string()),
                 QString::fromLocal8Bit(file->Reason().c_str()));
    return QStringLiteral("Ошибка: %1").arg(QString::fromLocal8Bit(error.what()));
}
