// Each request of a class checked, stored and answered.

#include "server/ClassService.h"

#include "classroom/ClassApi.h"
#include "classroom/ClassMessages.h"
#include "common/TestFile.h"
#include "grading/GradeSession.h"
#include "platform/Win1251.h"
#include "protocol/AttemptRecord.h"
#include "protocol/SessionPlan.h"
#include "server/AttemptEntry.h"
#include "server/PupilMove.h"

#include <chrono>

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// A request refused: its status, a word for programs, a message for the pupil.
struct Refusal {
    int Status;
    // Kept as a bare pointer and turned to text only in Refused, so it has to be a string that
    // outlives the throw, as a literal does, in Latin-1 characters.
    const char* Error;
    QString Message;
};

// Start times and deadlines go into the store and are compared with this clock again after a
// restart, which a clock counted from the start of the process would not allow.
std::int64_t WallClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ServiceReply Refused(const Refusal& refusal) {
    return {refusal.Status, ErrorJson({QString::fromLatin1(refusal.Error), refusal.Message})};
}

// Turns a parse failure into a Refusal, so a malformed body reaches the pupil as a 400 through the
// catch in Handle.
WireObject ParsedBody(const ServiceRequest& request) {
    try {
        return WireObject::Parse(request.Body);
    } catch (const WireFormatError& error) {
        throw Refusal{400, "bad-request",
                      QStringLiteral("Сервер не понял запрос: %1").arg(error.what())};
    }
}

// Covers two stages that can fail: the text may be no valid object, or `read` may reject its
// fields. Both end as the same 400. The body is parsed before the store is touched, so a bad
// request costs no store work.
template <class Read>
auto ReadBody(const ServiceRequest& request, Read read) {
    const WireObject body = ParsedBody(request);
    try {
        return read(body);
    } catch (const WireFormatError& error) {
        throw Refusal{400, "bad-request",
                      QStringLiteral("Сервер не понял запрос: %1").arg(error.what())};
    }
}

// The store is given and searched by this hash, not the token. It is taken over the token's text
// as sent, not over decoded hex, so Join and AttemptOf must pass the same characters to meet the
// same attempt.
QByteArray TokenHash(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

// Eight 32-bit words from the system's generator make 32 bytes, written as 64 hex digits, which
// fit in an Authorization header as they are.
QByteArray NewToken() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// Thrown both for a header without a token and for a token that matches nothing in this class, so
// the two cases look the same to the sender.
const Refusal UnknownToken{401, "unknown-token",
                           QStringLiteral("Сервер не знает этой попытки тестирования.")};

// The seconds a pupil has for the whole attempt; nothing for an untimed test.
std::optional<std::int64_t> TimeLimit(const CTest& test) {
    const std::int64_t seconds = test.Options.Seconds;
    if (seconds == 0)
        return std::nullopt;
    if (test.Options.TimeMode == TimeForTest)
        return seconds;
    // Needs the fitted test, whose AskCount is no more than the questions there are. With 30
    // seconds a question and 20 asked, the limit is 600 seconds. `seconds` is 64-bit, so the
    // product is too.
    if (test.Options.TimeMode == TimeForEachQuestion)
        return seconds * test.Options.AskCount;
    return std::nullopt;
}

std::optional<std::uint32_t> SecondsLeft(const StoredAttempt& attempt, std::int64_t now) {
    if (!attempt.Deadline)
        return std::nullopt;
    // Rounds up, so 1500 ms left shows as 2 seconds and 0 appears only once the deadline is
    // reached. A deadline already past is held at 0 before the cast, as a negative number would
    // become a huge unsigned one. Grace is not counted in.
    return std::uint32_t(std::max<std::int64_t>(0, (*attempt.Deadline - now + 999) / 1000));
}

// Leaves out the attempt's id: the reply goes to a pupil whose token has already named the
// attempt.
ClassResult WireResult(const StoredResult& stored) {
    return {stored.Points, stored.MaxPoints, stored.Percent, stored.Lines};
}

} // namespace

ServedTest ServedTestOf(const StoredTest& stored) {
    ServedTest served;
    served.Id = stored.Id;
    served.Name = stored.Name;
    served.Path = std::filesystem::path(stored.Path);
    // Copies the bytes because ParseTest is handed a vector it may consume, while `stored` belongs
    // to the caller.
    std::vector<std::uint8_t> bytes(stored.Bytes.begin(), stored.Bytes.end());
    if (ParseTest(std::move(bytes), served.AsServed) != ParseResult::Loaded)
        throw StoreError("the store holds a test that cannot be read: " + stored.Path);
    // Fitting changes the options, so it is done on a second copy. AsServed has to stay as parsed
    // to be comparable with the file later.
    served.Fitted = served.AsServed;
    FitAskCount(served.Fitted);
    // Built after fitting, from the same test that plans are drawn from. Copies of the ServedTest
    // share this one maker.
    served.Paper = std::make_shared<PaperMaker>(served.Fitted);
    return served;
}

// The system's generator gives only the seed; question orders are then drawn from random_, whose
// state Join guards with randomMutex_.
ClassService::ClassService(StoreWorker& store, ClassSetup setup)
    : Now(WallClock), store_(store), setup_(std::move(setup)),
      random_(QRandomGenerator::system()->generate64()) {}

// Paths are matched exactly. The handlers return just the body of a success and throw for the
// rest, also from inside a store job, so the statuses of failures are settled here. Exceptions
// other than Refusal and StoreError pass on to the caller.
ServiceReply ClassService::Handle(const ServiceRequest& request) {
    try {
        if (request.Path == ClassApi::TestsPath)
            return {200, Tests(request)};
        if (request.Path == ClassApi::JoinPath)
            return {200, Join(request)};
        if (request.Path == ClassApi::AnswerPath)
            return {200, Answer(request)};
        if (request.Path == ClassApi::FinishPath)
            return {200, Finish(request)};
        if (request.Path == ClassApi::StatusPath)
            return {200, Status(request)};
        return Refused({404, "no-such-request", QStringLiteral("Такого запроса сервер не знает.")});
    } catch (const Refusal& refusal) {
        return Refused(refusal);
    } catch (const StoreError&) {
        // The pupil is told to try again, which the handlers allow for: a repeated answer or
        // finish is recognised and not stored twice.
        return Refused({503, "store-failed",
                        QStringLiteral("Сервер не смог сохранить данные. Попробуйте ещё раз.")});
    }
}

void ClassService::CheckCode(const QString& code, const std::string& peer) {
    const auto now = CodeGuard::Clock::now();
    // Comes before the comparison, so during the wait even the right code is refused and a guess
    // tells the sender nothing. Only a wrong code is counted as a failure.
    if (const std::chrono::seconds wait = guard_.WaitFor(peer, now); wait.count() > 0)
        throw Refusal{429, "too-many-tries",
                      QStringLiteral("Слишком много попыток с неверным кодом класса. "
                                     "Повторите через %1 с.")
                          .arg(wait.count())};
    if (ParseClassCode(code.toStdString()) != setup_.Code) {
        guard_.Failed(peer, now);
        throw Refusal{403, "wrong-code", QStringLiteral("Неверный код класса.")};
    }
}

// The reference points into setup_, which is not changed after construction, so it stays valid as
// long as the service and can be read from several threads without a lock.
const ServedTest& ClassService::TestOf(std::int64_t id) const {
    for (const ServedTest& test : setup_.Tests)
        if (test.Id == id)
            return test;
    throw Refusal{404, "no-such-test", QStringLiteral("Такого теста в классе нет.")};
}

QByteArray ClassService::Tests(const ServiceRequest& request) {
    const TestsRequest tests = ReadBody(request, TestsRequestFromJson);
    CheckCode(tests.Code, request.Peer);
    std::vector<ClassTest> list;
    // Takes the numbers from the fitted test, so the pupil is told how many questions will really
    // be asked.
    for (const ServedTest& test : setup_.Tests)
        list.push_back({std::int32_t(test.Id), test.Name, test.Fitted.Options.AskCount,
                        test.Fitted.Options.TimeMode, test.Fitted.Options.Seconds});
    return TestsJson(list);
}

// Prepares a complete new attempt first, then lets the store job decide whether to add it, return
// an earlier one or take one over. In the last two cases the plan and deadline prepared here are
// dropped and the stored ones count.
QByteArray ClassService::Join(const ServiceRequest& request) {
    const JoinRequest join = ReadBody(request, JoinRequestFromJson);
    CheckCode(join.Code, request.Peer);
    const ServedTest& test = TestOf(join.Test);

    StoredAttempt attempt;
    // A client that picks its own id and token can repeat a join whose reply was lost and be
    // recognised. When the server picks them, a repeat arrives with a new pair and is treated as
    // another join by the same pupil.
    const bool chosen = !join.Attempt.isEmpty();
    attempt.Id = chosen ? join.Attempt.toStdString() : NewAttemptId();
    attempt.ClassId = setup_.ClassId;
    attempt.TestId = test.Id;
    const QByteArray token = chosen ? join.Token.toLatin1() : NewToken();
    attempt.TokenHash = TokenHash(token);
    attempt.User = join.User;
    attempt.UserKey = PupilKey(toUi(join.User));
    attempt.Computer = join.Computer;
    {
        // Joins may run on several threads at once, and drawing an order changes the generator's
        // state.
        std::lock_guard lock(randomMutex_);
        attempt.Plan = QuestionOrder(test.Fitted, random_);
    }
    attempt.StartedAt = Now();
    const std::optional<std::int64_t> limit = TimeLimit(test.Fitted);
    // The deadline is fixed once, from the server's clock, in milliseconds: a 600 second limit
    // adds 600000. Joining again or moving to another computer does not extend it.
    if (limit)
        attempt.Deadline = attempt.StartedAt + *limit * 1000;
    const Refusal taken{409, "attempt-taken",
                        QStringLiteral("Такая попытка тестирования уже есть на сервере.")};
    struct Joined {
        StoredAttempt Attempt;
        bool Continued = false;
        std::map<std::uint16_t, QByteArray> Answers;
    };
    // The order of the checks matters: the id, then the token, then tokens that lost their
    // attempt, then the pupil's open attempts. Repeats must be recognised before the last check,
    // or a pupil resending a join would be refused because of their own attempt.
    Joined joined = store_.Run([&](ClassStore& store) -> Joined {
        // A join sent again, its reply lost: the attempt it made.
        if (std::optional<StoredAttempt> made = store.AttemptById(attempt.Id)) {
            // Knowing the id is not enough: token, class and test must match too, or one pupil
            // could receive another's attempt and answers.
            if (made->TokenHash != attempt.TokenHash || made->ClassId != attempt.ClassId ||
                made->TestId != attempt.TestId)
                throw taken;
            return {std::move(*made), false, store.Answers(attempt.Id)};
        }
        // A token is one attempt's only, unless the join that took the attempt
        // over is sent again.
        if (std::optional<StoredAttempt> owner = store.AttemptByToken(attempt.TokenHash)) {
            // A moved attempt keeps its first id. If attempt A was taken over by a join that asked
            // as B, a repeat of that join finds nothing under B, but its token leads to A, whose
            // JoinedAs is B.
            if (owner->JoinedAs != attempt.Id || owner->ClassId != attempt.ClassId ||
                owner->TestId != attempt.TestId)
                throw taken;
            return {*owner, true, store.Answers(owner->Id)};
        }
        // A token that gave up its attempt cannot start a new one; AttemptOf still uses it to tell
        // the old computer that the test went on elsewhere.
        if (store.MovedFrom(attempt.TokenHash))
            throw taken;
        // The pupil is at this test already: only the teacher lets them go on here.
        for (StoredAttempt& open : store.PupilAttempts(attempt.ClassId, attempt.UserKey)) {
            // Attempts at other tests and attempts already ended do not stand in the way, so a
            // pupil may take the same test again after finishing it.
            if (open.TestId != attempt.TestId || open.State != StoredState::Working)
                continue;
            if (!open.MoveAllowed)
                throw Refusal{409, "attempt-elsewhere",
                              QStringLiteral("Этот тест с такими данными тестируемого уже "
                                             "проходят на компьютере «%1». Чтобы продолжить его "
                                             "на этом компьютере, попросите учителя разрешить это.")
                                  .arg(open.Computer)};
            store.MoveAttempt(open.Id, attempt.TokenHash, attempt.Computer, attempt.Id);
            // This copy was read before the move, so the new owner is entered by hand instead of
            // reading the attempt again.
            open.TokenHash = attempt.TokenHash;
            open.Computer = attempt.Computer;
            open.JoinedAs = attempt.Id;
            open.MoveAllowed = false;
            // Read before the return, because moving `open` into the result first would leave its
            // Id unusable for this lookup.
            std::map<std::uint16_t, QByteArray> answers = store.Answers(open.Id);
            return {std::move(open), true, std::move(answers)};
        }
        store.AddAttempt(attempt);
        return {attempt, false, {}};
    });
    // Uses the id of the attempt actually joined, which after a takeover is not the one the
    // request asked with.
    NoteHeard(joined.Attempt.Id, std::nullopt);
    JoinedAttempt reply;
    reply.Attempt = QString::fromStdString(joined.Attempt.Id);
    reply.Token = QString::fromLatin1(token);
    reply.Plan = joined.Attempt.Plan;
    // Counted from the present moment, so a continued attempt gets what is left of its time, not
    // the full limit.
    reply.SecondsLeft = SecondsLeft(joined.Attempt, Now());
    reply.Continued = joined.Continued;
    for (const auto& [index, data] : joined.Answers)
        reply.Answers.push_back(
            {index, AnswerData(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                         std::size_t(data.size())))});
    // The paper follows the stored plan, so a pupil who continues sees the questions in the same
    // order and the saved answers belong to the right places. `test` is the attempt's own, since
    // each branch above required the same test id.
    return JoinedJson(reply, test.Paper->Paper(joined.Attempt.Plan));
}

// Runs inside the caller's store job, so the attempt is looked up in the same job that goes on to
// use it.
StoredAttempt ClassService::AttemptOf(ClassStore& store, const ServiceRequest& request) {
    constexpr std::string_view Bearer = "Bearer ";
    const std::string& header = request.Authorization;
    if (!header.starts_with(Bearer))
        throw UnknownToken;
    const std::string token = header.substr(Bearer.size());
    const QByteArray hash = TokenHash(QByteArray(token.data(), qsizetype(token.size())));
    std::optional<StoredAttempt> attempt = store.AttemptByToken(hash);
    // The store can hold attempts of other classes; a token from one of those does not work in
    // this class.
    if (attempt && attempt->ClassId == setup_.ClassId)
        return std::move(*attempt);
    // The old computer of an attempt that moved on.
    if (const std::optional<std::string> moved = store.MovedFrom(hash))
        if (const std::optional<StoredAttempt> now = store.AttemptById(*moved);
            now && now->ClassId == setup_.ClassId)
            throw Refusal{409, "attempt-moved",
                          QStringLiteral("Тестирование продолжено на другом компьютере.")};
    throw UnknownToken;
}

QByteArray ClassService::Answer(const ServiceRequest& request) {
    const AnswerRequest answer = ReadBody(request, AnswerRequestFromJson);
    const QByteArray data(reinterpret_cast<const char*>(answer.Answer.Significant().data()),
                          qsizetype(answer.Answer.Significant().size()));
    // Taken before the store job, so time spent waiting for the store does not count against the
    // pupil.
    const std::int64_t now = Now();
    const auto [attemptId, stored] = store_.Run([&](ClassStore& store) {
        const StoredAttempt attempt = AttemptOf(store, request);
        if (attempt.State != StoredState::Working)
            throw Refusal{409, "attempt-over", QStringLiteral("Попытка уже завершена.")};
        // With a deadline at 600000 and 30000 of grace, an answer at 630000 is taken and one at
        // 630001 is refused. This and the state check come before the search for a repeat, so a
        // repeat that arrives too late is refused as well.
        if (attempt.Deadline && now > *attempt.Deadline + Grace.count())
            throw Refusal{409, "time-is-up", QStringLiteral("Время на тест истекло.")};
        if (answer.Index >= attempt.Plan.size())
            throw Refusal{422, "no-such-question", QStringLiteral("Такого вопроса в тесте нет.")};
        // The index is a place in the pupil's own order, not in the test. With a plan of 4, 0, 2,
        // index 1 means question 0. The range check above has to come first.
        const TestRec& question =
            TestOf(attempt.TestId).Fitted.Questions()[attempt.Plan[answer.Index]];
        if (!AnswerFits(question, answer.Answer))
            throw Refusal{422, "no-such-option",
                          QStringLiteral("Такого варианта ответа в вопросе нет.")};
        const std::map<std::uint16_t, QByteArray> answers = store.Answers(attempt.Id);
        if (const auto given = answers.find(answer.Index); given != answers.end()) {
            // The same answer again (a reply lost on its way) is taken once.
            if (given->second != data)
                throw Refusal{409, "answer-taken",
                              QStringLiteral("Ответ на этот вопрос уже принят.")};
            // The repeat is already among the answers, so the count is not raised; below, the map
            // was read before the addition and needs one more.
            return std::pair{attempt.Id, AnswerStored{answer.Index, std::uint16_t(answers.size())}};
        }
        store.AddAnswer(attempt.Id, answer.Index, data, now);
        return std::pair{attempt.Id, AnswerStored{answer.Index, std::uint16_t(answers.size() + 1)}};
    });
    NoteHeard(attemptId, std::nullopt);
    return AnswerStoredJson(stored);
}

// Has to run inside a store job and on an attempt without a result, which the callers check first:
// it grades and adds a result without looking for one.
StoredResult ClassService::Close(ClassStore& store, const StoredAttempt& attempt,
                                 StoredState state) {
    const CTest& test = TestOf(attempt.TestId).Fitted;
    PlpRec entry = EntryOf(attempt, store.Answers(attempt.Id));
    CollectedLines lines;
    GradeSession(test, entry, lines);
    const Scores scores = ScoreAnswers(test, entry);
    StoredResult result;
    result.AttemptId = attempt.Id;
    // Read after GradeSession has worked on the entry, since the points are taken from the entry
    // itself.
    result.Points = entry.Points;
    result.MaxPoints = scores.MaxPoints;
    result.Percent = Percentage(scores);
    result.Lines = std::move(lines.lines);
    // The result and the end of the attempt are written in the same job, so that an ended attempt
    // has its grade beside it.
    store.AddResult(result);
    store.EndAttempt(attempt.Id, state, Now());
    return result;
}

QByteArray ClassService::Finish(const ServiceRequest& request) {
    bool added = false;
    const auto [attemptId, result] = store_.Run([&](ClassStore& store) {
        // No deadline is checked: a late finish is graded with the answers stored in time. An
        // attempt the server closed first already has its result, and the pupil gets that one.
        const StoredAttempt attempt = AttemptOf(store, request);
        // A finish sent again gets the same result; nothing is graded twice.
        if (std::optional<StoredResult> stored = store.Result(attempt.Id))
            return std::pair{attempt.Id, std::move(*stored)};
        added = true;
        return std::pair{attempt.Id, Close(store, attempt, StoredState::Finished)};
    });
    NoteHeard(attemptId, std::nullopt);
    // Called after the job has returned, when the result is in the store, and not for a repeated
    // finish. The callback may be unset.
    if (added && ResultsAdded)
        ResultsAdded();
    return ResultJson(WireResult(result));
}

// Answers for ended attempts too, so a pupil whose attempt was closed by the server learns it
// here, together with the result.
QByteArray ClassService::Status(const ServiceRequest& request) {
    const StatusRequest asked = ReadBody(request, StatusRequestFromJson);
    const std::int64_t now = Now();
    const auto [attemptId, status] = store_.Run([&](ClassStore& store) {
        const StoredAttempt attempt = AttemptOf(store, request);
        AttemptStatus status;
        status.State = attempt.State == StoredState::Working    ? AttemptState::Working
                       : attempt.State == StoredState::Finished ? AttemptState::Finished
                                                                : AttemptState::Closed;
        for (const auto& [index, data] : store.Answers(attempt.Id))
            status.Answered.push_back(index);
        status.SecondsLeft = SecondsLeft(attempt, now);
        if (const std::optional<StoredResult> result = store.Result(attempt.Id))
            status.Result = WireResult(*result);
        return std::pair{attempt.Id, status};
    });
    // The one request that reports which place the screen shows.
    NoteHeard(attemptId, asked.Current);
    return StatusJson(status);
}

void ClassService::NoteHeard(const std::string& attempt, std::optional<std::uint16_t> current) {
    std::lock_guard lock(heardMutex_);
    // Makes the entry on first contact. These records live in memory alone, so after a restart a
    // working pupil counts as unconnected until their next request.
    Heard& heard = heard_[attempt];
    heard.At = Now();
    // A request that names no place leaves the last known one standing.
    if (current)
        heard.Current = current;
}

void ClassService::CloseAll(bool onlyOverdue) {
    const std::int64_t now = Now();
    const std::size_t closed = store_.Run([&](ClassStore& store) {
        const std::vector<StoredAttempt> open =
            onlyOverdue ? store.OverdueAttempts(setup_.ClassId, now - Grace.count())
                        : store.ClassAttempts(setup_.ClassId);
        std::size_t count = 0;
        for (const StoredAttempt& attempt : open)
            if (attempt.State == StoredState::Working) {
                Close(store, attempt, StoredState::Closed);
                ++count;
            }
        return count;
    });
    // Called once for the whole batch, after the job, and not at all when nothing was closed.
    if (closed > 0 && ResultsAdded)
        ResultsAdded();
}

bool ClassService::AllowMove(const std::string& attemptId, bool allowed) {
    return store_.Run([&](ClassStore& store) {
        const std::optional<StoredAttempt> attempt = store.AttemptById(attemptId);
        // True means the setting was stored, whether it allows the move or takes the permission
        // back.
        if (!attempt || attempt->ClassId != setup_.ClassId ||
            attempt->State != StoredState::Working)
            return false;
        store.SetMoveAllowed(attemptId, allowed);
        return true;
    });
}

void ClassService::CloseOverdue() {
    CloseAll(true);
}

// Ignores deadlines and grace: attempts with time left are closed as well, and answers arriving
// later are refused as over.
void ClassService::EndEveryAttempt() {
    CloseAll(false);
}

std::vector<PupilRow> ClassService::Pupils() {
    struct Snapshot {
        std::vector<StoredAttempt> Attempts;
        std::map<std::string, std::uint16_t> Counts;
        std::map<std::string, StoredResult> Results;
    };
    // The three reads share one job, so that attempts, counts and results describe the same
    // moment.
    Snapshot snapshot = store_.Run([&](ClassStore& store) {
        return Snapshot{store.ClassAttempts(setup_.ClassId), store.AnswerCounts(setup_.ClassId),
                        store.ClassResults(setup_.ClassId)};
    });
    const std::int64_t now = Now();
    std::map<std::string, Heard> heard;
    {
        std::lock_guard lock(heardMutex_);
        // Copied so that the lock is not held while the rows are built, which would keep requests
        // waiting in NoteHeard.
        heard = heard_;
    }
    std::vector<PupilRow> rows;
    rows.reserve(snapshot.Attempts.size());
    for (StoredAttempt& attempt : snapshot.Attempts) {
        PupilRow row;
        row.AttemptId = attempt.Id;
        // Moved out of the snapshot, so attempt.User must not be read after this line.
        row.User = std::move(attempt.User);
        row.Computer = attempt.Computer;
        row.Test = TestOf(attempt.TestId).Name;
        row.Questions = std::uint16_t(attempt.Plan.size());
        // A permission left on an ended attempt is not shown, as it no longer has any effect.
        row.MoveAllowed = attempt.MoveAllowed && attempt.State == StoredState::Working;
        // An attempt missing from the counts has no answers yet, and the row keeps its 0.
        if (const auto count = snapshot.Counts.find(attempt.Id); count != snapshot.Counts.end())
            row.Answered = count->second;
        const auto last = heard.find(attempt.Id);
        if (last != heard.end())
            row.Current = last->second.Current;
        switch (attempt.State) {
        case StoredState::Working: {
            // With the 15 seconds of SilentAfter, a pupil last heard 15000 ms ago still counts as
            // working, and at 15001 ms as unconnected. The attempt itself stays open either way.
            const bool silent = last == heard.end() || now - last->second.At > SilentAfter.count();
            row.State = silent ? PupilState::NoConnection : PupilState::Working;
            if (const std::optional<std::uint32_t> left = SecondsLeft(attempt, now))
                row.SecondsLeft = *left;
            break;
        }
        case StoredState::Finished:
            row.State = PupilState::Finished;
            break;
        // Covers both a time limit that ran out and a class ended by the teacher, as CloseAll
        // stores the same state for them.
        case StoredState::Closed:
            row.State = PupilState::Interrupted;
            break;
        }
        if (const auto result = snapshot.Results.find(attempt.Id); result != snapshot.Results.end())
            row.Result = result->second;
        rows.push_back(std::move(row));
    }
    return rows;
}
