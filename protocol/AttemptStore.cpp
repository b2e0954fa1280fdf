/*
 * Maps attempts to files in two folders under the user's data folder and moves them there and back
 * as JSON. Each file's name is derived from the record or the test path alone, so writing, reading
 * and removing find the same file without an index. Writes create the folder when needed and
 * report failure by exception, while removals ignore errors. Journals of test files and of classes
 * share one folder and are told apart by a name prefix.
 */
#include "protocol/AttemptStore.h"

#include "common/FileIO.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace fs = std::filesystem;

namespace {

fs::path DataFolder(const char* name) {
    const fs::path folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    return folder / name;
}

void WriteRecord(const fs::path& path, const AttemptRecord& record) {
    std::error_code error;
    // A folder that already exists is no error here; a real failure is rethrown as FileError, the
    // type callers catch for the write itself.
    fs::create_directories(path.parent_path(), error);
    if (error)
        throw FileError(path.parent_path(), error.message(), error.value());
    WriteFileAtomically(path, AttemptToJson(record));
}

// One journal per test file, named after its path.
fs::path JournalPath(const fs::path& testPath) {
    // Made absolute and normalized so that spellings of one path share a journal: from /home/u,
    // "t/../a" and "a" both become /home/u/a. Symbolic links are not resolved.
    const std::string path = fs::absolute(testPath).lexically_normal().string();
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(path.data(), qsizetype(path.size())), QCryptographicHash::Sha256);
    return JournalFolder() / (hash.toHex().left(32).toStdString() + ".journal");
}

// Hex digits hold no "l", so the hashed name of a test file's journal can never start with this
// prefix.
constexpr char ClassJournalPrefix[] = "class-";
constexpr char JournalSuffix[] = ".journal";

fs::path ClassJournalPath(const std::string& attemptId) {
    return JournalFolder() / (ClassJournalPrefix + attemptId + JournalSuffix);
}

// The id keeps attempts on tests of the same name apart. TestPath and Id must not change between
// keeping and removing, or the removal misses the file.
fs::path OutboxPath(const AttemptRecord& record) {
    return OutboxFolder() / (record.TestPath.stem().string() + "-" + record.Id + ".attempt");
}

} // namespace

fs::path JournalFolder() {
    return DataFolder("journal");
}

fs::path OutboxFolder() {
    return DataFolder("outbox");
}

void WriteJournal(const AttemptRecord& record) {
    WriteRecord(record.Class ? ClassJournalPath(record.Id) : JournalPath(record.TestPath), record);
}

std::optional<AttemptRecord> ReadJournal(const fs::path& testPath) {
    const fs::path path = JournalPath(testPath);
    std::error_code error;
    // A failed check also gives false and so reads as no journal.
    if (!fs::exists(path, error))
        return std::nullopt;
    return AttemptFromJson(ReadWholeFile(path), AttemptKind::Journal);
}

void RemoveJournal(const fs::path& testPath) {
    std::error_code ignored;
    fs::remove(JournalPath(testPath), ignored);
}

std::optional<AttemptRecord> ReadClassJournal() {
    std::error_code error;
    // A folder not created yet sets the error and yields an empty loop.
    for (const fs::directory_entry& file : fs::directory_iterator(JournalFolder(), error)) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with(ClassJournalPrefix) || !name.ends_with(JournalSuffix))
            continue;
        try {
            AttemptRecord record =
                AttemptFromJson(ReadWholeFile(file.path()), AttemptKind::Journal);
            // The name must match the id inside, since RemoveClassJournal finds the file by id
            // alone. A journal under another name falls through to the removal below, as an
            // unreadable one does.
            if (record.Class && file.path() == ClassJournalPath(record.Id))
                return record;
        } catch (const std::runtime_error&) { // FileError or AttemptFormatError
        }
        fs::remove(file.path(), error);
    }
    return std::nullopt;
}

void RemoveClassJournal(const std::string& attemptId) {
    std::error_code ignored;
    fs::remove(ClassJournalPath(attemptId), ignored);
}

fs::path KeepInOutbox(const AttemptRecord& record) {
    const fs::path path = OutboxPath(record);
    WriteRecord(path, record);
    return path;
}

void RemoveFromOutbox(const AttemptRecord& record) {
    std::error_code ignored;
    fs::remove(OutboxPath(record), ignored);
}

AttemptRecord ReadOutboxFile(const fs::path& path) {
    return AttemptFromJson(ReadWholeFile(path), AttemptKind::Outbox);
}
