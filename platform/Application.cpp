// The application object of both programs and its standard error box.

#include "platform/Application.h"

#include "common/FileIO.h"
#include "platform/MessageBox.h"
#include "platform/SystemReason.h"

#include <QLibraryInfo>

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
    setApplicationName(title);
    setApplicationDisplayName(title);
    // Without the translations (package qt6-translations-l10n) Qt's texts stay English.
    if (qtTexts_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
    installTranslator(&missingQtTexts_);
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
            .arg(QString::fromStdString(file->Path().string()), SystemReason(*file));
    return QStringLiteral("Ошибка: %1").arg(QString::fromLocal8Bit(error.what()));
}
