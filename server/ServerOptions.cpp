// The command line of test-server.

#include "server/ServerOptions.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// The .test files of a folder, in the order of their names.
std::vector<fs::path> TestsIn(const fs::path& folder) {
    std::vector<fs::path> tests;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".test")
            tests.push_back(entry.path());
    std::ranges::sort(tests);
    return tests;
}

} // namespace

std::optional<ServerOptions> ReadServerOptions(const QStringList& arguments, QString& error) {
    ServerOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                error = argument + QStringLiteral(": не указано значение");
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (argument == QLatin1String("--headless")) {
            options.Headless = true;
        } else if (argument == QLatin1String("--end")) {
            options.EndClass = true;
        } else if (argument == QLatin1String("--port")) {
            const std::optional<QString> port = value();
            if (!port)
                return std::nullopt;
            bool number = false;
            const uint read = port->toUInt(&number);
            if (!number || read == 0 || read > 65535) {
                error = QStringLiteral("--port: нужен номер порта от 1 до 65535");
                return std::nullopt;
            }
            options.Port = std::uint16_t(read);
        } else if (argument == QLatin1String("--address")) {
            const std::optional<QString> address = value();
            if (!address)
                return std::nullopt;
            options.Address = address->toStdString();
        } else if (argument == QLatin1String("--data")) {
            const std::optional<QString> folder = value();
            if (!folder)
                return std::nullopt;
            options.DataFolder = fs::path(folder->toStdString());
        } else if (argument == QLatin1String("--allow-move")) {
            options.AllowMove = value();
            if (!options.AllowMove)
                return std::nullopt;
        } else if (argument == QLatin1String("--database")) {
            const std::optional<QString> url = value();
            if (!url)
                return std::nullopt;
            options.School = ParseSchoolAddress(*url, error);
            if (!options.School)
                return std::nullopt;
        } else if (argument == QLatin1String("--class")) {
            const std::optional<QString> name = value();
            if (!name)
                return std::nullopt;
            options.SchoolClass = name->simplified();
        } else if (argument.startsWith(QLatin1String("--"))) {
            error = argument + QStringLiteral(": неизвестный параметр");
            return std::nullopt;
        } else {
            const fs::path path(argument.toStdString());
            std::error_code ignored;
            if (fs::is_directory(path, ignored)) {
                const std::vector<fs::path> found = TestsIn(path);
                options.Tests.insert(options.Tests.end(), found.begin(), found.end());
            } else {
                options.Tests.push_back(path);
            }
        }
    }
    return options;
}
