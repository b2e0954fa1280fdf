// Outbox files made of any bytes (blank lines between them) merge into a
// class's test file: each attempt that fits is entered once, the file holds
// the test as merged, and merging the same files again adds nothing.

#include "common/AnswerLayout.h"
#include "common/TestFile.h"
#include "fuzz/FuzzCheck.h"
#include "grading/GradeSession.h"
#include "protocol/AttemptRecord.h"
#include "protocol/OutboxMerge.h"
#include "protocol/SessionPlan.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <string_view>

#include <QDir>
#include <QTemporaryDir>

namespace fs = std::filesystem;

namespace {

// A choice of one, of several and a typed answer; two pupils have finished.
CTest ClassTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.AskCount = 3;
    TestRec one;
    one.Text = "One";
    one.Answers = {{"a", 1, true}, {"b", 0, false}, {"c", 0, false}};
    TestRec several;
    several.Text = "Several";
    several.AnswerKind = SeveralChoices;
    several.Answers = {{"w", 1, true}, {"x", 0, false}, {"y", 1, true}, {"z", 0, false}};
    TestRec typed;
    typed.Text = "Typed";
    typed.AnswerKind = TypedAnswer;
    typed.Answers = {{"42", 2, true}, {"\xF1\xEE\xF0\xEE\xEA \xE4\xE2\xE0", 2, true}};
    for (const TestRec& question : {one, several, typed})
        test.AddQuestion(question);
    for (const char* typedText : {"42", "41"}) {
        PlpRec entry;
        entry.User = std::string("Pupil ") + typedText;
        AnswerRec answer;
        SetChosenOption(answer.Data, 1);
        entry.Answers.push_back(answer);
        answer = {};
        answer.Question = 1;
        SetTicked(answer.Data, 0);
        entry.Answers.push_back(answer);
        answer = {};
        answer.Question = 2;
        SetTypedText(answer.Data, typedText);
        entry.Answers.push_back(answer);
        entry.Points = ScoreAnswers(test, entry).Points;
        test.AddProtocolEntry(entry);
    }
    return test;
}

// Each run writes the file several times: in memory, where the system has a place for it.
struct ClassFile {
    ClassFile()
        : Folder(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/fuzz_outbox_merge-XXXXXX")
                                           : QDir::tempPath() + "/fuzz_outbox_merge-XXXXXX"),
          Path(Folder.filePath("class.test").toStdString()) {
        Require(Folder.isValid(), "a folder for the test file");
        CTest test = ClassTest();
        Random random(1);
        Bytes = SerializeTest(test, random);
    }

    void Reset() const {
        std::ofstream file(Path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
        Require(bool(file.flush()), "the test file written");
    }

    QTemporaryDir Folder;
    fs::path Path;
    std::vector<std::uint8_t> Bytes;
};

// The outbox files that read and fit the test, as the merge takes them.
std::vector<AttemptRecord> FittingAttempts(std::string_view files, const CTest& test) {
    std::vector<AttemptRecord> kept;
    while (!files.empty()) {
        const std::size_t end = std::min(files.find("\n\n"), files.size());
        const std::vector<std::uint8_t> bytes(files.begin(), files.begin() + std::ptrdiff_t(end));
        files.remove_prefix(std::min(end + 2, files.size()));
        try {
            AttemptRecord record = AttemptFromJson(bytes, AttemptKind::Outbox);
            if (!EntryMisfit(test, record.Entry))
                kept.push_back(std::move(record));
        } catch (const AttemptFormatError&) {
        }
    }
    return kept;
}

std::size_t DistinctAttempts(const std::vector<AttemptRecord>& records) {
    std::set<std::string> ids;
    for (const AttemptRecord& record : records)
        ids.insert(record.Id);
    return ids.size();
}

MergeCount Merge(const fs::path& path, CTest& test, const std::vector<AttemptRecord>& kept) {
    MergeCount count;
    Require(MergeIntoFileProtocol(path, test, kept, count) == ProtocolUpdate::Written,
            "entries that fit are merged");
    Require(count.Outcomes.size() == kept.size() && count.Points.size() == kept.size(),
            "an outcome for each attempt");
    const auto repeated = std::count(count.Outcomes.begin(), count.Outcomes.end(),
                                     MergeOutcome::SameAttemptGivenTwice);
    Require(std::size_t(repeated) == kept.size() - DistinctAttempts(kept),
            "an attempt given again named so");
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ClassFile file;
    file.Reset();
    CTest test;
    Require(ReadTestFile(file.Path, test) == ParseResult::Loaded, "the class's test reads");
    FitAskCount(test);
    const std::vector<AttemptRecord> kept =
        FittingAttempts({reinterpret_cast<const char*>(data), size}, test);
    const std::size_t attempts = DistinctAttempts(kept);
    const std::size_t before = test.ProtocolCount();

    const MergeCount first = Merge(file.Path, test, kept);
    Require(first.Added + first.AlreadyThere == attempts, "each attempt counted once");
    Require(test.ProtocolCount() == before + first.Added, "each attempt added entered once");
    CTest written;
    Require(ReadTestFile(file.Path, written) == ParseResult::Loaded, "the merged file reads");
    FitAskCount(written);
    Require(written == test, "the file holds the test as merged");

    const MergeCount second = Merge(file.Path, test, kept);
    Require(second.Added == 0 && second.AlreadyThere == attempts, "merging again adds nothing");
    return 0;
}
