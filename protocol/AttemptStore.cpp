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
    fs::create_directories(path.parent_path(), error);
    if (error)
        throw FileError(path.parent_path(), error.message(), error.value());
    WriteFileAtomically(path, AttemptToJson(record));
}

// One journal per test file, named after its path.
fs::path JournalPath(const fs::path& testPath) {
    const std::string path = fs::absolute(testPath).lexically_normal().string();
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(path.data(), qsizetype(path.size())), QCryptographicHash::Sha256);
    return JournalFolder() / (hash.toHex().left(32).toStdString() + ".journal");
}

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
    WriteRecord(JournalPath(record.TestPath), record);
}

std::optional<AttemptRecord> ReadJournal(const fs::path& testPath) {
    const fs::path path = JournalPath(testPath);
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    return AttemptFromJson(ReadWholeFile(path), AttemptKind::Journal);
}

void RemoveJournal(const fs::path& testPath) {
    std::error_code ignored;
    fs::remove(JournalPath(testPath), ignored);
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
