// A class whose connections are cut and restored, again and again, by a proxy
// between the pupils' clients and the server while they answer and finish:
// nothing lost, nothing doubled, one entry per attempt. It prints its seed;
// KILL_SEED runs the same cuts again.

#include "common/Cp1251Literal.h"
#include "tests/classroom/KeyCheck.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/CuttingProxy.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/KillSeed.h"

#include <map>
#include <mutex>
#include <random>

#include <QTest>
#include <QTimer>

namespace {

constexpr int ClassSize = 8;
// Four times the sample's three questions. LongTest also asks for this many, so each pupil's plan
// holds all twelve.
constexpr std::uint16_t Questions = 12;

// The sample test's three questions four times over, with a picture of noise
// large enough that a join's reply takes many segments.
CTest LongTest(std::mt19937_64& random) {
    const CTest sample = MakeSampleTest();
    CTest test = sample;
    // Runs from 3 to 11, so question i is a copy of question i % 3: question 7 repeats question 1.
    // That is why RightAnswer is given the question number modulo 3 everywhere below. Reading from
    // sample keeps the source fixed while test grows.
    for (std::uint16_t i = sample.QuestionCount(); i < Questions; ++i)
        test.AddQuestion(sample.Questions()[i % sample.QuestionCount()]);
    TestRec pictured = test.Questions()[0];
    auto picture = std::make_shared<Bitmap>(160, 120);
    // Drawn from the same generator as the pauses and the cuts, so a change in the picture's size
    // shifts every later draw for a given seed.
    for (std::uint8_t& byte : picture->WritableBytes())
        byte = std::uint8_t(random());
    pictured.PictureCount = 1;
    pictured.Picture1 = picture;
    test.ReplaceQuestion(0, pictured);
    test.Options.AskCount = Questions;
    return test;
}

// A pupil who joins, answers every question with pauses to think, and
// finishes; the connection sends each request again until it is through.
struct Pupil {
    // Either Result or Problem gets filled, and everyoneDone waits for one of them.
    std::unique_ptr<ClassConnection> Connection;
    std::string User;
    std::vector<std::uint16_t> Plan;
    std::optional<ClassResult> Result;
    QString Problem;
};

// Sends the answer for one place, then sets a timer for the next place without waiting for the
// reply. Several answers may thus be under way when a cut comes, and Finish, called once place
// reaches the plan's size, may be asked for before the last of them is confirmed.
void Work(Pupil& pupil, std::size_t place, std::mt19937_64& random) {
    if (place == pupil.Plan.size()) {
        pupil.Connection->Finish([&pupil](const ClassOutcome<ClassResult>& finished) {
            if (finished)
                pupil.Result = finished.Value;
            else
                pupil.Problem = finished.Problem.Message;
        });
        return;
    }
    pupil.Connection->SendAnswer(std::uint16_t(place), RightAnswer(pupil.Plan[place] % 3),
                                 [&pupil](const ClassOutcome<AnswerStored>& stored) {
                                     if (!stored)
                                         pupil.Problem = stored.Problem.Message;
                                 });
    QTimer::singleShot(int(random() % 150),
                       [&pupil, place, &random] { Work(pupil, place + 1, random); });
}

} // namespace

class CutConnectionsTest : public QObject {
    Q_OBJECT

private slots:
    void nothingLostNothingDoubled();

private:
    TestFolder folder_;
};

void CutConnectionsTest::nothingLostNothingDoubled() {
    std::mt19937_64 random(KillSeed());
    const CTest test = LongTest(random);
    const std::filesystem::path path = folder_.Save(test, "cut.test");
    // The server's handler adds to sent while the class runs, and the check at the end reads it,
    // so both hold this lock.
    std::mutex mutex;
    std::vector<std::string> sent;
    RunningClass server({path}, [&](int, const std::string&, const std::string& body) {
        std::lock_guard lock(mutex);
        sent.push_back(body);
    });
    const std::uint16_t port = std::uint16_t(server.Address().section(':', -1).toUInt());
    CuttingProxy proxy(port);

    // Made at full size and not grown afterwards, because the timers and callbacks keep references
    // to the elements, which a reallocation would leave dangling.
    std::vector<Pupil> pupils(ClassSize);
    for (int i = 0; i < ClassSize; ++i) {
        Pupil& pupil = pupils[std::size_t(i)];
        pupil.User = Cp1251("Ученик ") + std::to_string(i + 1);
        pupil.Connection = std::make_unique<ClassConnection>();
        pupil.Connection->RetryInterval = std::chrono::milliseconds(30);
        pupil.Connection->TransferTimeout = std::chrono::milliseconds(5000);
        // The proxy's address with the server's own code: the pupils' traffic then goes through
        // the proxy and can be cut.
        QVERIFY(pupil.Connection->SetServer(proxy.Address(), server.Code()));
        // The joins are spread over the first 300 ms, so cuts can fall on a join as well as on
        // answers and finishes.
        QTimer::singleShot(int(random() % 300), [&pupil, &random] {
            pupil.Connection->Join(1, pupil.User, "pc",
                                   [&pupil, &random](const ClassOutcome<JoinedAttempt>& joined) {
                                       if (!joined) {
                                           pupil.Problem = joined.Problem.Message;
                                           return;
                                       }
                                       pupil.Plan = joined.Value->Plan;
                                       Work(pupil, 0, random);
                                   });
        });
    }
    // A pupil with a problem counts as done too. Otherwise one failed request would keep the loop
    // below going forever; the failure is reported after it.
    auto everyoneDone = [&] {
        return std::ranges::all_of(
            pupils, [](const Pupil& pupil) { return pupil.Result || !pupil.Problem.isEmpty(); });
    };
    // Cuts of every kind: at once, after a number of bytes (inside a request
    // or a reply), and the way shut for a while.
    int shut = 0;
    while (!everyoneDone()) {
        // The wait also runs the event loop in which the pupils' timers fire. Without it no one
        // would get any further.
        QTest::qWait(int(10 + random() % 150));
        // Two rounds in four cut at once, one cuts after 1 to 20000 more bytes, and one shuts the
        // way for up to 299 ms.
        switch (random() % 4) {
        case 0:
        case 1:
            proxy.CutAll();
            break;
        case 2:
            proxy.CutAfter(std::int64_t(1 + random() % 20000));
            break;
        default:
            ++shut;
            proxy.SetOpen(false);
            QTest::qWait(int(random() % 300));
            proxy.SetOpen(true);
            break;
        }
    }
    qInfo("%d connections cut, %d times shut, %lld bytes forwarded", proxy.Cuts(), shut,
          static_cast<long long>(proxy.Forwarded()));
    // A run without a single cut would pass the checks below and prove nothing.
    QVERIFY(proxy.Cuts() > 0);

    for (const Pupil& pupil : pupils)
        QVERIFY2(pupil.Problem.isEmpty(), qPrintable(pupil.Problem));
    // Comes before the test file is read, because the entries compared below have to be in it by
    // then.
    QCOMPARE(server.Server().WriteWaiting(), std::size_t(0));
    for (const PupilRow& row : server.Server().Pupils()) {
        QCOMPARE(row.Answered, Questions);
        QCOMPARE(int(row.State), int(PupilState::Finished));
    }
    const CTest file = FileTest(path);
    std::map<std::string, const PlpRec*> entries;
    // The pupils' names differ by their number, so a name that is already in the map means one
    // attempt was entered twice.
    for (const PlpRec& entry : file.Protocol())
        QVERIFY2(entries.emplace(entry.User, &entry).second, "an attempt entered twice");
    QCOMPARE(entries.size(), std::size_t(ClassSize));
    for (const Pupil& pupil : pupils) {
        const PlpRec& entry = *entries.at(pupil.User);
        QCOMPARE(entry.Points, pupil.Result->Points);
        QCOMPARE(entry.Answers.size(), std::size_t(Questions));
        for (std::size_t place = 0; place < Questions; ++place) {
            // Entries keep the answers in the order of the pupil's plan, so place picks the same
            // question in both.
            QCOMPARE(entry.Answers[place].Question, pupil.Plan[place]);
            QVERIFY(entry.Answers[place].Data == RightAnswer(pupil.Plan[place] % 3));
        }
    }

    // The server is still running here and its handler could add to the list.
    std::lock_guard lock(mutex);
    for (const std::string& body : sent) {
        const QStringList leaks = KeyLeaks(file, QByteArray::fromStdString(body));
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ")));
    }
}

QTEST_GUILESS_MAIN(CutConnectionsTest)
#include "tst_cutconnections.moc"
