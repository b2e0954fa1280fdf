#include "classroom/ClassApi.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "server/ClassServer.h"
#include "server/HeadlessServer.h"
#include "server/ServerOptions.h"
#include "server/ServerWindow.h"

#include <iostream>
#include <memory>

#include <QCoreApplication>
#include <QLineEdit>

namespace {

const QString Title = QStringLiteral("Сервер тестирования");

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int RunWindow(int argc, char** argv, const ServerOptions& options) {
    Application application(argc, argv, Title);
    ServerSettings settings;
    settings.DataFolder = options.DataFolder.value_or(DefaultDataFolder());
    settings.Host = options.Address;
    settings.Port = options.Port ? options.Port : ClassApi::DefaultPort;
    settings.School = options.School;
    std::unique_ptr<ServerWindow> window;
    try {
        window = std::make_unique<ServerWindow>(settings);
    } catch (const ServerError& error) {
        ShowError(QString::fromStdString(error.what()));
        return 1;
    }
    QStringList tests;
    for (const std::filesystem::path& test : options.Tests)
        tests << QString::fromStdString(test.string());
    window->AddTests(tests);
    window->SchoolClass->setText(options.SchoolClass);
    window->show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    QString error;
    const std::optional<ServerOptions> options = ReadServerOptions(Arguments(argc, argv), error);
    if (!options) {
        std::cerr << error.toStdString() << "\n" << ServerUsage << std::endl;
        return 2;
    }
    if (!options->Headless && !options->EndClass && !options->AllowMove)
        return RunWindow(argc, argv, *options);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(Title);
    return RunHeadless(*options);
}
