// One client of a class finishing attempts on a shared test file:
//   client_protocol_writer PATH USER COUNT
// opens the test once, then enters COUNT attempts, USER#0 .. USER#COUNT-1,
// each through the client's own protocol update. Exit status 0 when every
// entry was written.

#include "ClientTestData.h"
#include "ProtocolUpdate.h"
#include "SessionPlan.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PATH USER COUNT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path = argv[1];
    const std::string user = argv[2];
    const int count = std::stoi(argv[3]);
    try {
        CTest test = FileTest(path);
        FitAskCount(test);
        for (int i = 0; i < count; ++i) {
            PlpRec entry = MakeEntry(test, user + "#" + std::to_string(i));
            entry.Points = std::uint16_t(i);
            if (AddFileProtocolEntry(path, test, entry) != ProtocolUpdate::Written)
                return 4;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 5;
    }
    return 0;
}
