// test-server without a window: for a school's machine and for systemd.

#include "server/HeadlessServer.h"

#include "classroom/ClassApi.h"
#include "platform/Win1251.h"
#include "server/ClassServer.h"
#include "server/PupilMove.h"
#include "server/SqliteClassStore.h"

#include <csignal>
#include <iostream>

namespace {

// Works on the store beside a server that may be running: the server reads
// the allowance from the store when the pupil joins again.
int AllowMove(const std::filesystem::path& dataFolder, const QString& user) {
    const std::filesystem::path file = dataFolder / "class.sqlite";
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        std::cerr << "В папке " << dataFolder.string() << " нет начатого класса." << std::endl;
        return 1;
    }
    try {
        SqliteClassStore store(file);
        store.Begin();
        std::vector<StoredAttempt> allowed;
        try {
            allowed = AllowMovesOf(store, user);
            store.Commit();
        } catch (const StoreError&) {
            store.Rollback();
            throw;
        }
        if (allowed.empty()) {
            std::cerr << "В классе нет незавершённой попытки тестируемого «" << user.toStdString()
                      << "»." << std::endl;
            return 1;
        }
        for (const StoredAttempt& attempt : allowed) {
            const std::optional<StoredTest> test = store.TestById(attempt.TestId);
            std::cout << "Разрешено продолжить на другом компьютере: «"
                      << toUi(attempt.User).simplified().toStdString() << "», тест «"
                      << (test ? test->Name.toStdString() : std::string()) << "», компьютер «"
                      << attempt.Computer.toStdString() << "»." << std::endl;
        }
    } catch (const StoreError& error) {
        std::cerr << "Базой данных сервера воспользоваться не удалось: " << error.what()
                  << std::endl;
        return 1;
    }
    return 0;
}

} // namespace

int RunHeadless(const ServerOptions& options) {
    if (options.AllowMove)
        return AllowMove(options.DataFolder.value_or(DefaultDataFolder()), *options.AllowMove);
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
    settings.School = options.School;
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
        server.Start(options.Tests, options.SchoolClass);
        std::cout << (server.Continued() ? "Класс продолжен." : "Класс начат.") << std::endl;
        for (const QString& address : server.Addresses())
            std::cout << "Адрес: " << address.toStdString() << std::endl;
        std::cout << "Код класса: " << server.Code().toStdString() << std::endl;
        if (options.School)
            std::cout << "База данных школы: " << options.School->Text().toStdString() << std::endl;
        int signal = 0;
        sigwait(&stops, &signal);
        server.WriteWaiting();
        if (const std::optional<SchoolCopyState> school = server.School();
            school && !school->Reachable)
            std::cerr << "База данных школы недоступна (" << school->Problem.toStdString()
                      << "): результаты сохранены на этом компьютере и будут переданы в неё при "
                         "следующем запуске сервера."
                      << std::endl;
    } catch (const ServerError& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
