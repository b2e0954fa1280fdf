// Entries waiting beside a shared test file for its lock, and their intake.
#include "protocol/WaitingEntries.h"

#include "common/FileIO.h"
#include "protocol/AttemptStore.h"
#include "protocol/EntryFit.h"
#include "protocol/EntryKeys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr char WaitingExtension[] = ".attempt";
constexpr char TakenExtension[] = ".taken";
constexpr char NoteName[] = "taking";

// Nanoseconds since the epoch, of fixed width, so that names sort by time.
std::string FinishStamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char stamp[32];
    std::snprintf(
        stamp, sizeof stamp, "%020lld",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    return stamp;
}

std::string AttemptIdOf(const fs::path& path) {
    const std::string stem = path.stem().string();
    const std::size_t dash = stem.rfind('-');
    return dash == std::string::npos ? std::string() : stem.substr(dash + 1);
}

std::vector<fs::path> FilesWaiting(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == WaitingExtension)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

void MarkTaken(const fs::path& waiting) {
    fs::path taken = waiting;
    taken.replace_extension(TakenExtension);
    std::error_code gone; // its client gave the entry up meanwhile
    fs::rename(waiting, taken, gone);
}

std::optional<AttemptRecord> ReadWaiting(const fs::path& path) {
    try {
        return ReadOutboxFile(path);
    } catch (const std::runtime_error&) { // FileError or AttemptFormatError
        return std::nullopt;
    }
}

} // namespace

fs::path WaitingFolderFor(const fs::path& file) {
    return file.string() + ".waiting";
}

WaitingFile LeaveWaiting(const fs::path& file, const AttemptRecord& attempt) {
    const fs::path folder = WaitingFolderFor(file);
    std::error_code error;
    fs::create_directory(folder, error);
    if (error)
        throw FileError(folder, error.message(), error.value());
    AttemptRecord waiting = attempt;
    waiting.Kind = AttemptKind::Outbox;
    waiting.Reason = "waiting for the test file";
    WaitingFile left{folder / (FinishStamp() + "-" + attempt.Id + WaitingExtension)};
    WriteFileAtomically(left.Path, AttemptToJson(waiting));
    return left;
}

std::optional<WaitingFile> FindWaiting(const fs::path& file, const std::string& id) {
    std::error_code error;
    for (fs::directory_iterator it(WaitingFolderFor(file), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        if (AttemptIdOf(path) != id)
            continue;
        if (path.extension() == WaitingExtension)
            return WaitingFile{path, false};
        if (path.extension() == TakenExtension)
            return WaitingFile{path, true};
    }
    return std::nullopt;
}

bool IsTaken(const WaitingFile& waiting) {
    if (waiting.Taken)
        return true;
    fs::path taken = waiting.Path;
    taken.replace_extension(TakenExtension);
    std::error_code error;
    return fs::exists(taken, error);
}

bool WithdrawWaiting(const WaitingFile& waiting) {
    std::error_code error;
    return !waiting.Taken && fs::remove(waiting.Path, error);
}

void ForgetWaiting(const WaitingFile& waiting) {
    fs::path path = waiting.Path;
    if (IsTaken(waiting))
        path.replace_extension(TakenExtension);
    std::error_code ignored;
    fs::remove(path, ignored);
}

std::vector<AttemptRecord> WaitingEntries(const fs::path& file) {
    std::vector<AttemptRecord> entries;
    for (const fs::path& path : FilesWaiting(WaitingFolderFor(file)))
        if (std::optional<AttemptRecord> record = ReadWaiting(path))
            entries.push_back(std::move(*record));
    return entries;
}

WaitingIntake::WaitingIntake(const fs::path& file, CTest& now, std::string fingerprint)
    : file_(file), folder_(WaitingFolderFor(file)) {
    std::error_code error;
    if (!fs::is_directory(folder_, error))
        return;
    TakeNotedIn(now);
    const std::vector<fs::path> files = FilesWaiting(folder_);
    if (files.empty())
        return;
    const EntryKeyMaker keys(now);
    const EntryKeys present = keys.KeysOfProtocol();
    for (const fs::path& path : files) {
        const std::optional<AttemptRecord> record = ReadWaiting(path);
        if (!record)
            continue;
        if (fingerprint.empty())
            fingerprint = TestFingerprint(now);
        // Its client finds out for itself, and keeps it in its outbox.
        if (record->TestFingerprint != fingerprint || EntryMisfit(now, record->Entry))
            continue;
        const auto found = present.find(keys.Key(record->Entry));
        const std::uint16_t same = found == present.end() ? 0 : std::uint16_t(found->second);
        const std::uint16_t before = record->SameEntriesBefore.value_or(same);
        if (same > before) {
            taken_.push_back({path, record->Id, before, false});
            continue;
        }
        if (now.ProtocolCount() >= MaxProtocolEntries)
            break;
        now.AddProtocolEntry(record->Entry);
        taken_.push_back({path, record->Id, before, true});
    }
}

bool WaitingIntake::Added() const {
    return std::any_of(taken_.begin(), taken_.end(), [](const Taken& t) { return t.Added; });
}

void WaitingIntake::BeforeWrite() const {
    std::string note;
    for (const Taken& taken : taken_)
        if (taken.Added)
            note += taken.Id + " " + std::to_string(taken.SameBefore) + "\n";
    if (!note.empty())
        WriteFileAtomically(folder_ / NoteName,
                            std::vector<std::uint8_t>(note.begin(), note.end()));
}

void WaitingIntake::AfterWrite() const {
    if (taken_.empty())
        return;
    for (const Taken& taken : taken_)
        MarkTaken(taken.Path);
    std::error_code ignored;
    fs::remove(folder_ / NoteName, ignored);
}

// A holder died after its rewrite and before the renames: the entries of its
// note that the file holds one more of than before went in.
void WaitingIntake::TakeNotedIn(const CTest& now) {
    std::error_code error;
    const fs::path notePath = folder_ / NoteName;
    if (!fs::exists(notePath, error))
        return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(notePath);
    } catch (const FileError&) {
        return;
    }
    const EntryKeyMaker keys(now);
    const EntryKeys present = keys.KeysOfProtocol();
    std::istringstream note(std::string(bytes.begin(), bytes.end()));
    std::string id;
    unsigned before = 0;
    while (note >> id >> before) {
        const std::optional<WaitingFile> waiting = FindWaiting(file_, id);
        if (!waiting || waiting->Taken)
            continue;
        const std::optional<AttemptRecord> record = ReadWaiting(waiting->Path);
        if (!record)
            continue;
        const auto found = present.find(keys.Key(record->Entry));
        if (found != present.end() && found->second > before)
            MarkTaken(waiting->Path);
    }
    fs::remove(notePath, error);
}
