// One client of a class at a shared test file, without windows:
//   client_protocol_writer finish PATH USER COUNT [GIVE_UP_MS]
// opens the test once, then finishes COUNT attempts, USER#0 .. USER#COUNT-1,
// each delivered as the client delivers it (an entry the file does not take
// goes to the outbox in the data folder). Prints "waiting" the first time it
// finds the file held by another. Exit status: 0 every entry written, 4 some
// kept in the outbox instead, 5 an error.
//   client_protocol_writer hold PATH
// takes the lock of the test file, prints "held", and keeps it until its
// standard input ends.

#include "protocol/AttemptDelivery.h"
#include "protocol/SessionPlan.h"
#include "tests/client/ClientTestData.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include <QCoreApplication>

namespace {

int Finish(const std::filesystem::path& path, const std::string& user, int count,
           const LockWaiting& waiting) {
    CTest test = FileTest(path);
    FitAskCount(test);
    const std::string fingerprint = TestFingerprint(test);
    bool allWritten = true;
    for (int i = 0; i < count; ++i) {
        AttemptRecord attempt;
        attempt.Id = NewAttemptId();
        attempt.TestPath = path;
        attempt.TestFingerprint = fingerprint;
        attempt.Entry = MakeEntry(test, user + "#" + std::to_string(i));
        attempt.Entry.Points = std::uint16_t(i);
        allWritten &= DeliverAttempt(path, test, attempt, waiting).Result == Delivery::Written;
    }
    return allWritten ? 0 : 4;
}

int Hold(const std::filesystem::path& path) {
    const std::optional<SharedFileLock> lock = SharedFileLock::Acquire(path, {});
    std::printf("held\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::string mode = argc > 2 ? argv[1] : "";
    try {
        if (mode == "hold" && argc == 3)
            return Hold(argv[2]);
        if (mode == "finish" && (argc == 5 || argc == 6)) {
            LockWaiting waiting;
            if (argc == 6)
                waiting.GiveUpAfter = std::chrono::milliseconds(std::stoi(argv[5]));
            waiting.Pause = [said = false](std::chrono::milliseconds pause) mutable {
                if (!std::exchange(said, true)) {
                    std::printf("waiting\n");
                    std::fflush(stdout);
                }
                std::this_thread::sleep_for(pause);
            };
            return Finish(argv[2], argv[3], std::stoi(argv[4]), waiting);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 5;
    }
    std::fprintf(stderr, "usage: %s finish PATH USER COUNT [GIVE_UP_MS] | hold PATH\n", argv[0]);
    return 2;
}
