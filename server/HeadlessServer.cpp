// test-server without a window: for a school's machine and for systemd.

#include "server/HeadlessServer.h"

#include "classroom/ClassApi.h"
#include "server/ClassServer.h"

#include <csignal>
#include <iostream>

int RunHeadless(const ServerOptions& options) {
    // Blocked before any thread starts, so that only sigwait takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    ServerSettings settings;
    settings.DataFolder = options.DataFolder.value_or(DefaultDataFolder());
    settings.Host = options.Address;
    settings.Port = options.Port ? options.Port : ClassApi::DefaultPort;
    try {
        ClassServer server(settings);
        if (options.EndClass) {
            server.EndOpenClass();
            const std::size_t left = server.WriteWaiting();
            std::cout << "Класс завершён." << std::endl;
            if (left > 0)
                std::cerr << "Результатов не записано в файлы тестов: " << left << std::endl;
            return 0;
        }
        if (options.Tests.empty()) {
            std::cerr << "Не указано ни одного теста.\n" << ServerUsage << std::endl;
            return 2;
        }
        server.Start(options.Tests);
        std::cout << (server.Continued() ? "Класс продолжен." : "Класс начат.") << std::endl;
        for (const QString& address : server.Addresses())
            std::cout << "Адрес: " << address.toStdString() << std::endl;
        std::cout << "Код класса: " << server.Code().toStdString() << std::endl;
        int signal = 0;
        sigwait(&stops, &signal);
        server.WriteWaiting();
    } catch (const ServerError& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
