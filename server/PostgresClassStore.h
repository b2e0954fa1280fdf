#pragma once

#include "school/SchoolAddress.h"
#include "server/ClassStore.h"

#include <map>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Which server a store in the school database is: the key it made once (its own classes and
// their ids are those of this key) and a name for people (the computer's).
struct SchoolServer {
    QString Key;
    QString Name;
};

// The store in a school's PostgreSQL database through Qt SQL, for one server among several:
// the classes, tests and results waiting for a file are that server's own, and the ids it
// gives are counted per server, so servers never take each other's. Attempts are keyed by
// their own ids, which are random. Used on the thread that made it.
class PostgresClassStore : public ClassStore {
public:
    // Connects and brings the schema up to date; throws StoreError.
    PostgresClassStore(const SchoolAddress& address, SchoolServer server);
    ~PostgresClassStore() override;
    PostgresClassStore(const PostgresClassStore&) = delete;
    PostgresClassStore& operator=(const PostgresClassStore&) = delete;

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
    // A statement prepared once per connection, its values bound anew each time.
    QSqlQuery& Prepared(const QString& sql);
    void Execute(const QString& sql);
    std::vector<StoredAttempt> Attempts(QSqlQuery& query);

    QString connection_;
    QSqlDatabase db_;
    SchoolServer server_;
    std::map<QString, QSqlQuery> prepared_;
};
