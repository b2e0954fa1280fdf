// The save of a whole test over a shared test file, keeping the class's entries.
#include "protocol/SharedTestSave.h"

#include "common/TestFile.h"
#include "protocol/WaitingEntries.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The test the file holds now, if it holds one that can be read.
std::optional<CTest> TestInFile(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    CTest now;
    if (ReadTestFile(path, now) != ParseResult::Loaded)
        return std::nullopt;
    return now;
}

// Appends the entries of `file` that `test` does not hold yet.
void KeepArrivedEntries(const CTest& file, CTest& test) {
    const EntryKeyMaker keysOfTest(test);
    EntryKeys known = keysOfTest.KeysOfProtocol();
    const std::vector<std::optional<std::uint16_t>> places = PlacesOfQuestions(file, test);
    for (const PlpRec& entry : file.Protocol()) {
        const std::optional<PlpRec> moved = MovedEntry(entry, places);
        if (!moved || !WriterKeeps(test, *moved) || test.ProtocolCount() >= MaxProtocolEntries)
            continue;
        if (const auto found = known.find(keysOfTest.Key(*moved)); found != known.end()) {
            if (--found->second == 0)
                known.erase(found);
            continue;
        }
        test.AddProtocolEntry(*moved);
    }
}

EntryKeys KeysWritten(const CTest& test) {
    const EntryKeyMaker keys(test);
    EntryKeys written;
    for (const PlpRec& entry : test.Protocol())
        if (WriterKeeps(test, entry))
            ++written[keys.Key(entry)];
    return written;
}

} // namespace

SharedSaveOutcome SaveOverSharedFile(const fs::path& path, CTest& test, const SharedSave& rules,
                                     const LockWaiting& waiting) {
    SharedSaveOutcome outcome;
    const std::optional<SharedFileLock> lock = SharedFileLock::Acquire(path, waiting);
    if (!lock) {
        outcome.Result = SharedSaveResult::LockStuck;
        return outcome;
    }
    CTest written = test;
    std::optional<CTest> file = TestInFile(path);
    // Entries that waited for the lock are the file's as much as those in it.
    std::optional<WaitingIntake> waitingEntries;
    if (file) {
        waitingEntries.emplace(path, *file, std::string());
        if (rules.KeepFileProtocol)
            KeepArrivedEntries(*file, written);
        outcome.FileKeys = EntryKeyMaker(*file).KeysOfProtocol();
        EntryKeys dropped = outcome.FileKeys;
        RemoveKeys(dropped, KeysWritten(written));
        RemoveKeys(dropped, rules.MayDrop);
        if (!dropped.empty()) {
            outcome.Result = SharedSaveResult::WouldDropEntries;
            outcome.FileEntries = file->ProtocolCount();
            outcome.Dropped = CountOf(dropped);
            return outcome;
        }
        waitingEntries->BeforeWrite();
    }
    SaveTest(written, path);
    if (waitingEntries)
        waitingEntries->AfterWrite();
    test = std::move(written);
    return outcome;
}
