// A load holds about what the file holds: a protocol whose every entry claims
// 65 535 given answers, each one or a few bytes in the file, stays within four
// times the file's size in memory. Memory is counted, not timed: this program
// replaces the global operator new and keeps the peak of the bytes allocated.

#include "common/TestFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

#include <QTemporaryDir>
#include <QTest>

namespace {

std::size_t LiveBytes = 0;
std::size_t PeakBytes = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(std::max<std::size_t>(size, 1));
    if (!block)
        throw std::bad_alloc();
    LiveBytes += malloc_usable_size(block);
    PeakBytes = std::max(PeakBytes, LiveBytes);
    return block;
}

void Release(void* block) noexcept {
    if (!block)
        return;
    LiveBytes -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}

namespace {

constexpr std::uint16_t AnswersPerEntry = 65535;

class NoUi : public LoadTestUi {
public:
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
};

// `questions` questions of one kind and `entries` protocol entries that each
// answer 65 535 of them, given answer i naming question i % questions (from
// `firstAsked` on) with `data`.
CTest Claiming(std::uint8_t kind, std::size_t options, std::uint16_t questions,
               std::uint16_t firstAsked, const QByteArray& data, std::uint16_t entries) {
    CTest test;
    for (std::uint16_t i = 0; i < questions; ++i) {
        TestRec question;
        question.AnswerKind = kind;
        question.Answers.resize(options);
        test.AddQuestion(std::move(question));
    }
    test.Options.KeepProtocol = true;
    test.Options.RandomSubset = true;
    test.Options.AskCount = AnswersPerEntry;
    AnswerRec answer;
    answer.Data =
        AnswerData({reinterpret_cast<const std::uint8_t*>(data.data()), std::size_t(data.size())});
    for (std::uint16_t e = 0; e < entries; ++e) {
        PlpRec entry;
        for (std::size_t i = 0; i < AnswersPerEntry; ++i) {
            answer.Question = std::uint16_t(firstAsked + i % (questions - firstAsked));
            entry.Answers.push_back(answer);
        }
        test.AddProtocolEntry(std::move(entry));
    }
    return test;
}

} // namespace

class LoadMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void aLoadHoldsAtMostFourTimesItsFile_data();
    void aLoadHoldsAtMostFourTimesItsFile();
};

void LoadMemoryTest::aLoadHoldsAtMostFourTimesItsFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("firstAsked");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("entries");
    // Bytes an answer takes in the file: the question's index (one byte up to
    // 127, three from 16 384), then the answer of the question's kind.
    // Each test's questions take room of their own, more than the protocol's
    // share of the file for many questions and few entries.
    QTest::newRow("a kind of no answer: one byte") << 3 << 0 << 1 << 0 << QByteArray() << 16;
    QTest::newRow("a kind of no answer, question 100: one byte")
        << 3 << 0 << 101 << 100 << QByteArray() << 16;
    QTest::newRow("one choice: two bytes") << 0 << 4 << 1 << 0 << QByteArray("\x02", 1) << 16;
    QTest::newRow("several choices of nine: three bytes")
        << 1 << 9 << 1 << 0 << QByteArray("\x05\x01", 2) << 16;
    QTest::newRow("a typed word") << 2 << 1 << 1 << 0 << QByteArray("\x03yes", 4) << 16;
    QTest::newRow("an empty typed answer: three bytes") << 2 << 1 << 1 << 0 << QByteArray() << 16;
    QTest::newRow("65 535 questions, three-byte indexes")
        << 3 << 0 << 65535 << 16384 << QByteArray() << 32;
}

void LoadMemoryTest::aLoadHoldsAtMostFourTimesItsFile() {
    QFETCH(int, kind);
    QFETCH(int, options);
    QFETCH(int, questions);
    QFETCH(int, firstAsked);
    QFETCH(QByteArray, data);
    QFETCH(int, entries);
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("claims.test").toStdString();
    {
        CTest test = Claiming(std::uint8_t(kind), std::size_t(options), std::uint16_t(questions),
                              std::uint16_t(firstAsked), data, std::uint16_t(entries));
        SaveTest(test, path);
    }
    const auto fileSize = double(std::filesystem::file_size(path));

    CTest loaded;
    NoUi ui;
    const std::size_t before = LiveBytes;
    PeakBytes = LiveBytes;
    QVERIFY(!LoadTest(loaded, path, false, ui));
    const double ratio = double(PeakBytes - before) / fileSize;

    QCOMPARE(loaded.ProtocolCount(), std::uint16_t(entries));
    QCOMPARE(loaded.Protocol().back().Answers.size(), std::size_t(AnswersPerEntry));
    qInfo("a given answer takes %.1f bytes in the file; the peak is %.2f times the file",
          fileSize / (double(entries) * AnswersPerEntry), ratio);
    QVERIFY2(ratio <= 4, qPrintable(QString::number(ratio)));
}

QTEST_APPLESS_MAIN(LoadMemoryTest)
#include "tst_loadmemory.moc"
