#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// What a class's server keeps: its classes, the tests each serves, the
// attempts, their answers and results. One interface, so that a school's
// database can serve as well as the embedded file. Times are milliseconds
// since 1970 (UTC); texts of the model are Windows-1251. Adding a row whose
// key the store holds already leaves that row as it is, so that a request
// sent again, or a copy of one store given to another again, adds nothing.

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredClass {
    std::int64_t Id = 0;
    std::uint32_t Secret = 0;  // the class code's first group
    QByteArray CertificatePem; // the server's certificate while the class runs
    QByteArray KeyPem;         // and its private key
    std::int64_t StartedAt = 0;
    std::optional<std::int64_t> EndedAt;
    QString SchoolClass; // the school's class its pupils are in ("7 Б"), as the teacher typed it
};

struct StoredTest {
    std::int64_t Id = 0;
    std::int64_t ClassId = 0;
    std::string Path; // UTF-8
    QString Name;
    // The test as it was served: the file's bytes less its protocol, so that
    // attempts are graded against what their pupils saw.
    QByteArray Bytes;
};

enum class StoredState { Working = 0, Finished = 1, Closed = 2 };

struct StoredAttempt {
    std::string Id; // 32 hex digits
    std::int64_t ClassId = 0;
    std::int64_t TestId = 0;
    QByteArray TokenHash; // SHA-256 of the token: the store never holds a token
    std::string User;
    QString Computer;
    std::vector<std::uint16_t> Plan; // the test's question for each place
    std::int64_t StartedAt = 0;
    std::optional<std::int64_t> Deadline; // a timed test's, past which it is closed
    StoredState State = StoredState::Working;
    std::optional<std::int64_t> EndedAt;
    // The test-taker data as compared when a pupil comes back (PupilKey).
    std::string UserKey;
    // The teacher let the pupil's next join on this test take the attempt over.
    bool MoveAllowed = false;
    // The attempt id the client chose for the join that took it over, if any.
    std::string JoinedAs;
};

// What became of a result's entry in the test file's protocol.
enum class EntryFate {
    Waiting = 0,      // not in the file yet
    Written = 1,      // entered
    AlreadyThere = 2, // the file held it already
    NoProtocol = 3,   // the test keeps no protocol
    KeptAside = 4,    // the file cannot take it: kept in the server's outbox
};

struct StoredResult {
    std::string AttemptId;
    std::uint16_t Points = 0;
    std::uint32_t MaxPoints = 0;
    std::uint32_t Percent = 0;
    std::vector<std::string> Lines;
    // Entries equal to this one the file held at the first try to enter it.
    std::optional<std::uint16_t> SameBefore;
    EntryFate Fate = EntryFate::Waiting;
    QString FateNote;
};

class ClassStore {
public:
    virtual ~ClassStore() = default;

    // A batch of jobs in one transaction; each job can be undone alone.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void BeginJob() = 0;
    virtual void EndJob(bool keep) = 0;

    // The class that has not ended, if any.
    virtual std::optional<StoredClass> OpenClass() = 0;
    // A class or a test keeps the id it is given; one given 0 gets a new id.
    virtual std::int64_t AddClass(const StoredClass& added) = 0;
    virtual void EndClass(std::int64_t classId, std::int64_t at) = 0;

    virtual std::vector<StoredTest> ClassTests(std::int64_t classId) = 0;
    virtual std::int64_t AddTest(const StoredTest& added) = 0;
    virtual std::optional<StoredTest> TestById(std::int64_t id) = 0;

    virtual void AddAttempt(const StoredAttempt& added) = 0;
    virtual std::optional<StoredAttempt> AttemptByToken(const QByteArray& tokenHash) = 0;
    virtual std::optional<StoredAttempt> AttemptById(const std::string& id) = 0;
    virtual std::vector<StoredAttempt> ClassAttempts(std::int64_t classId) = 0;
    // Working attempts whose deadline is before `now`.
    virtual std::vector<StoredAttempt> OverdueAttempts(std::int64_t classId, std::int64_t now) = 0;
    virtual void EndAttempt(const std::string& id, StoredState state, std::int64_t at) = 0;
    // Every attempt of a pupil in a class, by their PupilKey.
    virtual std::vector<StoredAttempt> PupilAttempts(std::int64_t classId,
                                                     const std::string& userKey) = 0;
    virtual void SetMoveAllowed(const std::string& id, bool allowed) = 0;
    // The attempt goes on under a new token from another computer; the old
    // token is kept aside, so that its client can be told why it is refused.
    virtual void MoveAttempt(const std::string& id, const QByteArray& tokenHash,
                             const QString& computer, const std::string& joinedAs) = 0;
    // The attempt a token was given to before it moved on.
    virtual std::optional<std::string> MovedFrom(const QByteArray& tokenHash) = 0;

    // The answers of an attempt by their place.
    virtual std::map<std::uint16_t, QByteArray> Answers(const std::string& attemptId) = 0;
    virtual void AddAnswer(const std::string& attemptId, std::uint16_t index,
                           const QByteArray& data, std::int64_t at) = 0;
    // How many answers each attempt of the class has.
    virtual std::map<std::string, std::uint16_t> AnswerCounts(std::int64_t classId) = 0;

    virtual void AddResult(const StoredResult& added) = 0;
    virtual std::optional<StoredResult> Result(const std::string& attemptId) = 0;
    virtual std::map<std::string, StoredResult> ClassResults(std::int64_t classId) = 0;
    // The attempts of every class whose results wait to go into a file.
    virtual std::vector<std::string> WaitingEntries() = 0;
    virtual void SetSameBefore(const std::string& attemptId, std::uint16_t count) = 0;
    virtual void SetFate(const std::string& attemptId, EntryFate fate, const QString& note) = 0;
};
