#pragma once

#include "school/SchoolAddress.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

// The command line of test-server:
//   test-server [--headless] [--port N] [--address HOST] [--data DIR] [--end]
//               [--allow-move USER] [--database URL] [--class NAME] [TEST|FOLDER...]
struct ServerOptions {
    bool Headless = false;
    bool EndClass = false;  // end the class left open, then stop
    std::uint16_t Port = 0; // 0: the usual one
    std::string Address;
    std::optional<std::filesystem::path> DataFolder;
    // Let this pupil of the open class go on on another computer, then stop.
    std::optional<QString> AllowMove;
    std::optional<SchoolAddress> School; // the school database the results go to
    QString SchoolClass;                 // "7 Б": whose results they are
    // The tests; a folder given stands for every .test file in it.
    std::vector<std::filesystem::path> Tests;
};

// Nothing, with `error` set, for a command line that cannot be read.
std::optional<ServerOptions> ReadServerOptions(const QStringList& arguments, QString& error);

inline constexpr char ServerUsage[] =
    "test-server [--headless] [--port N] [--address HOST] [--data DIR] [--end]\n"
    "            [--allow-move USER] [--database postgresql://USER@HOST[:PORT]/DB]\n"
    "            [--class NAME] [TEST|FOLDER...]";
