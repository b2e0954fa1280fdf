#pragma once

#include "common/Random.h"
#include "common/TestFile.h"
#include "common/TestModel.h"
#include "protocol/AttemptDestination.h"
#include "protocol/AttemptRecord.h"
#include "protocol/OutboxMerge.h"
#include "protocol/ProtocolUpdate.h"
#include "protocol/SharedFileLock.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FileError;

// What an earlier attempt on the test just opened left behind.
enum class Interrupted {
    None,
    Unreadable,  // its journal could not be read; it is gone
    TestChanged, // the test changed after it began; its journal is gone
    Unfinished,  // it can go on where it stopped (Resume)
    Finished,    // it was being finished; Resume, and Finish enters it once
};

// What one second of the countdown did.
enum class Tick {
    Idle, // the countdown stands at 0
    Counting,
    TestTimeUp,     // the time for the test ran out: the attempt is to be finished
    QuestionTimeUp, // the time for the question ran out: on to the next one
};

// The 256 bytes of an answer shown and not taken yet, as the journal keeps it.
using PendingBytes = std::array<std::uint8_t, AnswerData::Capacity>;

// Entries kept in outboxes, read for a merge and sorted by whether the test
// takes them.
struct KeptAttempts {
    std::vector<AttemptRecord> Fitting;
    // Taken on another version of the test: they go in only when the user agrees.
    std::vector<AttemptRecord> OtherVersion;
    int Misfits = 0; // answers that name questions or options the test lacks
    int Unreadable = 0;
};

// One student's attempt at a test, without a window: the test and the file
// it came from, the questions asked in their order, the answers taken, the
// question shown, the countdown, the journal that lets an interrupted attempt
// go on, and the finish that enters the attempt into the protocol. Whatever
// asks the student is the caller's: an operation says what it found, and
// the waits for the shared file pause through the lock wait's Pause.
class AttemptSession {
public:
    // A random subset is drawn from `random`.
    explicit AttemptSession(Random& random);
    ~AttemptSession();
    AttemptSession(const AttemptSession&) = delete;
    AttemptSession& operator=(const AttemptSession&) = delete;

    const CTest& Test() const { return test_; }
    // The file the test was opened from; the finish and the protocol's
    // clearing and merging write to it.
    const std::filesystem::path& TestPath() const { return path_; }
    // User, Points and one answer per question asked, in the order of asking.
    const PlpRec& Entry() const { return entry_; }
    // The place in Entry of the question shown.
    std::uint16_t Current() const { return current_; }
    std::uint16_t SecondsLeft() const { return secondsLeft_; }
    const std::optional<PendingBytes>& Pending() const { return pending_; }
    bool HasQuestion() const { return current_ < entry_.Answers.size(); }
    TestRec CurrentQuestion() const;
    // Whether a question not answered yet lies after or before the one shown.
    bool CanGoForward() const { return OpenEntryAfter(current_).has_value(); }
    bool CanGoBack() const { return OpenEntryBefore(current_).has_value(); }

    // Loads the test at `path`, asking no password. A file refused, or one
    // that asks no question, changes nothing and gives false. Otherwise the
    // attempt under way is dropped; its journal stays for a later open.
    // Throws FileError when the file cannot be read.
    bool Open(const std::filesystem::path& path, LoadTestUi& ui);
    // A test that came from elsewhere, a class's server: no file behind it.
    // The attempt keeps `attemptId` and `place` in its journal, and its
    // answers and finish go to `destination`.
    void OpenElsewhere(CTest test, std::string attemptId, ClassPlace place,
                       std::unique_ptr<AttemptDestination> destination);
    // The journal of an earlier run's attempt on the test opened elsewhere,
    // to go on with (Resume).
    void Adopt(AttemptRecord journal);
    // Looks for the journal of an earlier attempt on the test opened.
    Interrupted FindInterrupted();
    // The time an unfinished attempt found had left.
    std::uint16_t InterruptedSecondsLeft() const;
    // A new attempt at the first question, with the whole time; an
    // interrupted attempt found is given up.
    void Start();
    // The interrupted attempt found goes on as its journal left it.
    void Resume();
    // The student is ready: from here on the journal follows the attempt.
    void Begin();
    // The attempt ends here without a finish (it went on elsewhere); its
    // journal goes.
    void Abandon();

    void SetUser(const std::string& user);
    // Answers given already, elsewhere (by their places in Entry): taken and
    // final. The question shown becomes the first one still open.
    void TakeGiven(const std::vector<std::pair<std::uint16_t, AnswerData>>& given);
    // What the question shown now holds, not taken yet.
    void NotePending(const std::optional<PendingBytes>& shown);
    // Takes the answer of the question shown; a later take overwrites it.
    void TakeAnswer(const AnswerData& answer);
    // To the nearest question not answered yet after or before the one shown;
    // false when there is none. Forward restarts the time for each question.
    bool GoForward();
    bool GoBack();
    // One second passes.
    Tick CountDown();
    // The time left as another clock says it.
    void SetSecondsLeft(std::uint16_t seconds);
    // Grades the attempt into `shown` and delivers its entry; the journal
    // stops following it.
    FinishOutcome Finish(ResultOutput& shown);

    // The protocol of the test file, changed under the shared file's lock.
    // Both throw FileError.
    ProtocolUpdate ClearProtocol();
    // Entries of this test that wait beside its file for the next rewrite,
    // in the order they finished.
    std::vector<PlpRec> WaitingEntries() const;
    KeptAttempts ReadKept(const std::vector<std::filesystem::path>& files) const;
    ProtocolUpdate Merge(const std::vector<AttemptRecord>& kept, MergeCount& count);

    void SetLockPause(std::function<void(std::chrono::milliseconds)> pause);
    void SetLockGiveUpAfter(std::chrono::milliseconds giveUpAfter);
    // Told once an attempt when its journal cannot be written; the attempt
    // goes on without it.
    void OnJournalLost(std::function<void(const FileError&)> told);

private:
    void Record();
    void MoveTo(std::uint16_t index);
    std::optional<std::uint16_t> OpenEntryAfter(std::uint16_t index) const;
    std::optional<std::uint16_t> OpenEntryBefore(std::uint16_t index) const;

    Random& random_;
    CTest test_;
    std::filesystem::path path_;
    PlpRec entry_;
    std::uint16_t current_ = 0;
    std::uint16_t secondsLeft_ = 0;
    std::optional<PendingBytes> pending_;
    // The attempt as its journal last kept it.
    AttemptRecord attempt_;
    std::optional<AttemptRecord> interrupted_;
    bool journalOn_ = false;
    bool journalFailed_ = false;
    std::function<void(const FileError&)> journalLost_;
    LockWaiting waiting_;
    std::unique_ptr<AttemptDestination> destination_;
    // Of a test opened elsewhere: what its attempt is there.
    std::string elsewhereId_;
    std::optional<ClassPlace> place_;
};
