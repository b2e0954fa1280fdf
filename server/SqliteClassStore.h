#pragma once

#include "server/ClassStore.h"
#include "server/StoreChanges.h"

#include <filesystem>

#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

// The store in an SQLite file through Qt SQL: the embedded store that needs
// no set-up. Written ahead (WAL) and synced at every commit. A store is used
// on the thread that made it; several stores may open the same file.
class SqliteClassStore : public ClassStore {
public:
    // Creates the file, or brings an older one up to date; throws StoreError.
    explicit SqliteClassStore(const std::filesystem::path& file);
    ~SqliteClassStore() override;
    SqliteClassStore(const SqliteClassStore&) = delete;
    SqliteClassStore& operator=(const SqliteClassStore&) = delete;

    // The schema's version this program writes.
    static int SchemaVersion();

    // This server's key in a school database: made on the first call, the same ever after.
    QString ServerKey();
    // What the school database has not been given yet, a batch at a time, in one snapshot:
    // every class, test and attempt, and as many answers and results as a batch takes.
    StoreChanges Unsent();
    // Marks the rows given; a class or an attempt that changed since stays unsent.
    void MarkSent(const StoreChanges& sent);

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    void BeginJob() override;
    void EndJob(bool keep) override;

    std::optional<StoredClass> OpenClass() override;
    std::int64_t AddClass(const StoredClass& added) override;
    void EndClass(std::int64_t classId, std::int64_t at) override;

    std::vector<StoredTest> ClassTests(std::int64_t classId) override;
    std::int64_t AddTest(const StoredTest& added) override;
    std::optional<StoredTest> TestById(std::int64_t id) override;

    void AddAttempt(const StoredAttempt& added) override;
    std::optional<StoredAttempt> AttemptByToken(const QByteArray& tokenHash) override;
    std::optional<StoredAttempt> AttemptById(const std::string& id) override;
    std::vector<StoredAttempt> ClassAttempts(std::int64_t classId) override;
    std::vector<StoredAttempt> OverdueAttempts(std::int64_t classId, std::int64_t now) override;
    void EndAttempt(const std::string& id, StoredState state, std::int64_t at) override;
    std::vector<StoredAttempt> PupilAttempts(std::int64_t classId,
                                             const std::string& userKey) override;
    void SetMoveAllowed(const std::string& id, bool allowed) override;
    void MoveAttempt(const std::string& id, const QByteArray& tokenHash, const QString& computer,
                     const std::string& joinedAs) override;
    std::optional<std::string> MovedFrom(const QByteArray& tokenHash) override;

    std::map<std::uint16_t, QByteArray> Answers(const std::string& attemptId) override;
    void AddAnswer(const std::string& attemptId, std::uint16_t index, const QByteArray& data,
                   std::int64_t at) override;
    std::map<std::string, std::uint16_t> AnswerCounts(std::int64_t classId) override;

    void AddResult(const StoredResult& added) override;
    std::optional<StoredResult> Result(const std::string& attemptId) override;
    std::map<std::string, StoredResult> ClassResults(std::int64_t classId) override;
    std::vector<std::string> WaitingEntries() override;
    void SetSameBefore(const std::string& attemptId, std::uint16_t count) override;
    void SetFate(const std::string& attemptId, EntryFate fate, const QString& note) override;

private:
    QSqlQuery Prepared(const QString& sql);
    void Execute(const QString& sql);
    void Migrate();
    std::vector<StoredAttempt> Attempts(QSqlQuery& query);

    QString connection_;
    QSqlDatabase db_;
};
