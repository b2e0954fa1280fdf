#include "ClientTestData.h"
#include "FileIO.h"
#include "ProtocolUpdate.h"
#include "SessionPlan.h"
#include "TestFile.h"

#include <functional>
#include <set>

#include <QProcess>
#include <QTest>

namespace fs = std::filesystem;

using TestChange = std::function<void(CTest&)>;
Q_DECLARE_METATYPE(TestChange)

class ProtocolUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void entriesOfOtherClientsAreKept();
    void changedTestIsLeftAlone_data();
    void changedTestIsLeftAlone();
    void fileThatIsNoLongerATestIsLeftAlone_data();
    void fileThatIsNoLongerATestIsLeftAlone();
    void missingFileIsAFileError();
    void clearingEmptiesEntriesOfOtherClientsToo();
    void testWithoutProtocolIsRewrittenWithoutTheEntry();
    void subsetLargerThanTheTestKeepsItsEntries();
    void eightClientsAtOnceLoseNoEntry();

private:
    std::unique_ptr<TestFolder> folder_;
    fs::path path_;
};

void ProtocolUpdateTest::init() {
    folder_ = std::make_unique<TestFolder>();
    path_ = folder_->Path("shared.test");
}

void ProtocolUpdateTest::entriesOfOtherClientsAreKept() {
    CTest first = SaveAndReload(MakeSampleTest(), path_);
    CTest second = first;

    QCOMPARE(AddFileProtocolEntry(path_, first, MakeEntry(first, "first")),
             ProtocolUpdate::Written);
    QCOMPARE(AddFileProtocolEntry(path_, second, MakeEntry(second, "second")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(2));
    QCOMPARE(onDisk.Protocol()[0].User, std::string("first"));
    QCOMPARE(onDisk.Protocol()[1].User, std::string("second"));
    // The window's test now holds the file's protocol.
    QCOMPARE(second.ProtocolCount(), std::uint16_t(2));
    QCOMPARE(second.Protocol()[0].User, std::string("first"));
    QVERIFY(!fs::exists(path_.string() + ".lock"));
}

void ProtocolUpdateTest::changedTestIsLeftAlone_data() {
    QTest::addColumn<TestChange>("change");
    QTest::newRow("question text") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(0, q);
        q.Text = "changed";
        t.ReplaceQuestion(0, q);
    });
    QTest::newRow("option points") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(1, q);
        q.Answers[1].Points = 9;
        t.ReplaceQuestion(1, q);
    });
    QTest::newRow("picture pixels") << TestChange([](CTest& t) {
        TestRec q;
        t.GetQuestion(0, q);
        q.PictureCount = 1;
        q.Picture1 = MakePicture(2, 2, 0x0000FF);
        t.ReplaceQuestion(0, q);
    });
    QTest::newRow("question added") << TestChange([](CTest& t) { t.AddQuestion(TestRec{}); });
    QTest::newRow("time limit") << TestChange([](CTest& t) {
        t.Options.TimeMode = TimeForTest;
        t.Options.Seconds = 60;
    });
    QTest::newRow("edit password")
        << TestChange([](CTest& t) { t.Options.EditPassword = "secret"; });
}

void ProtocolUpdateTest::changedTestIsLeftAlone() {
    QFETCH(TestChange, change);
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    CTest edited = opened;
    change(edited);
    SaveTest(edited, path_);
    const std::vector<std::uint8_t> before = ReadWholeFile(path_);
    const CTest openedBefore = opened;

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")),
             ProtocolUpdate::TestChanged);
    QCOMPARE(ClearFileProtocol(path_, opened), ProtocolUpdate::TestChanged);

    QVERIFY(ReadWholeFile(path_) == before);
    QVERIFY(opened == openedBefore);
}

void ProtocolUpdateTest::fileThatIsNoLongerATestIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a test") << QByteArray("plain text, not a test");
    QTest::newRow("empty") << QByteArray();
}

void ProtocolUpdateTest::fileThatIsNoLongerATestIsLeftAlone() {
    QFETCH(QByteArray, content);
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    WriteFileAtomically(path_, std::vector<std::uint8_t>(content.begin(), content.end()));

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")),
             ProtocolUpdate::TestChanged);

    const std::vector<std::uint8_t> after = ReadWholeFile(path_);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.data()), qsizetype(after.size())),
             content);
}

void ProtocolUpdateTest::missingFileIsAFileError() {
    CTest opened = SaveAndReload(MakeSampleTest(), path_);
    fs::remove(path_);
    QVERIFY_THROWS_EXCEPTION(FileError,
                             AddFileProtocolEntry(path_, opened, MakeEntry(opened, "late")));
    QVERIFY(!fs::exists(path_));
    QVERIFY(!fs::exists(path_.string() + ".lock"));
}

void ProtocolUpdateTest::clearingEmptiesEntriesOfOtherClientsToo() {
    CTest teacher = SaveAndReload(MakeSampleTest(), path_);
    CTest student = teacher;
    QCOMPARE(AddFileProtocolEntry(path_, student, MakeEntry(student, "student")),
             ProtocolUpdate::Written);

    QCOMPARE(ClearFileProtocol(path_, teacher), ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(0));
    QCOMPARE(teacher.ProtocolCount(), std::uint16_t(0));
}

void ProtocolUpdateTest::testWithoutProtocolIsRewrittenWithoutTheEntry() {
    CTest sample = MakeSampleTest();
    sample.Options.KeepProtocol = false;
    CTest opened = SaveAndReload(sample, path_);

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "only in memory")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(0));
    QCOMPARE(opened.ProtocolCount(), std::uint16_t(1));
}

// Such a test asks each question once, so its entries hold as many answers
// as it has questions; the file then asks for that many, or they would be lost.
void ProtocolUpdateTest::subsetLargerThanTheTestKeepsItsEntries() {
    CTest sample = MakeSampleTest();
    sample.Options.RandomSubset = true;
    sample.Options.AskCount = 10;
    CTest opened = SaveAndReload(sample, path_);
    QCOMPARE(opened.Options.AskCount, std::uint16_t(10));
    FitAskCount(opened);

    QCOMPARE(AddFileProtocolEntry(path_, opened, MakeEntry(opened, "all three")),
             ProtocolUpdate::Written);

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    QCOMPARE(onDisk.Options.AskCount, std::uint16_t(3));
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(onDisk.Protocol()[0].Answers.size(), std::size_t(3));
}

void ProtocolUpdateTest::eightClientsAtOnceLoseNoEntry() {
    SaveAndReload(MakeSampleTest(), path_);
    constexpr int Clients = 8;
    constexpr int AttemptsEach = 5;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clients.back()->start(QStringLiteral(PROTOCOL_WRITER),
                              {QString::fromStdString(path_.string()),
                               QStringLiteral("client%1").arg(i), QString::number(AttemptsEach)});
    }
    for (auto& client : clients) {
        QVERIFY(client->waitForFinished(120000));
        QCOMPARE(client->exitStatus(), QProcess::NormalExit);
        QCOMPARE(client->exitCode(), 0);
    }

    CTest onDisk;
    QCOMPARE(ParseTest(ReadWholeFile(path_), onDisk), ParseResult::Loaded);
    std::set<std::string> users;
    for (const PlpRec& entry : onDisk.Protocol())
        users.insert(entry.User);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(Clients * AttemptsEach));
    QCOMPARE(users.size(), std::size_t(Clients * AttemptsEach));
    QVERIFY(!fs::exists(path_.string() + ".lock"));
}

QTEST_GUILESS_MAIN(ProtocolUpdateTest)
#include "tst_protocolupdate.moc"
