// A class on loopback: 200 pupils, each with a ClassConnection of their own,
// join a test-server (a process of its own) serving a 10 MB test over ten
// seconds, then answer its 40 questions with random pauses, and all finish
// within the same second.
// Counts attempts lost and entered twice, and reports the latency of the
// answers (median and 99th percentile), of the finishes (99th percentile)
// and the time to the last of the 200 results.
//   bench_classroom [PUPILS]

#include "bench/BenchFolder.h"
#include "bench/Summary.h"
#include "classroom/ClassConnection.h"
#include "common/AnswerLayout.h"
#include "common/TestFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Questions = 40;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// About 10 MB: 40 questions, each with a 24-bit picture of 290 x 290 whose
// pixels are noise, as a photograph's compress little.
CTest TenMegabyteTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.Formula = "@ \"\\%\"";
    std::mt19937 noise(7);
    for (int i = 0; i < Questions; ++i) {
        TestRec question;
        question.Text = "question " + std::to_string(i);
        question.PictureCount = 1;
        auto picture = std::make_shared<Bitmap>(290, 290, Pixel24Bit);
        for (std::uint8_t& byte : picture->WritableBytes())
            byte = std::uint8_t(noise());
        question.Picture1 = picture;
        question.Answers = {{"yes", 1, true}, {"no", 0, false}, {"maybe", 0, false}};
        test.AddQuestion(question);
    }
    test.Options.AskCount = Questions;
    return test;
}

std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Pupil {
    std::unique_ptr<ClassConnection> Connection;
    std::vector<std::uint16_t> Plan;
    std::size_t Next = 0;
    bool Failed = false;
    std::optional<ClassResult> Result;
};

class LoadRun {
public:
    LoadRun(int pupils, std::uint16_t port, QString code) : pupils_(std::size_t(pupils)) {
        for (Pupil& pupil : pupils_) {
            pupil.Connection = std::make_unique<ClassConnection>();
            pupil.Connection->SetServer(QStringLiteral("127.0.0.1:%1").arg(port), code);
        }
    }

    void Start() {
        // They come in over ten seconds.
        for (std::size_t i = 0; i < pupils_.size(); ++i)
            QTimer::singleShot(int(random_() % 10000), [this, i] { Join(i); });
    }

    bool Done() const { return done_ == pupils_.size(); }

    std::vector<double> AnswerSeconds;
    std::vector<double> FinishSeconds;
    Clock::time_point FinishMoment;
    Clock::time_point LastResult;
    int Problems = 0;

    const std::vector<Pupil>& Pupils() const { return pupils_; }

private:
    void Join(std::size_t i) {
        Pupil& pupil = pupils_[i];
        pupil.Connection->Join(1, "pupil " + std::to_string(i), "pc",
                               [this, i](const ClassOutcome<JoinedAttempt>& joined) {
                                   if (!joined)
                                       return Fail(i, joined.Problem.Message);
                                   pupils_[i].Plan = joined.Value->Plan;
                                   ++joined_;
                                   BeginOnceAllJoined();
                               });
    }

    // The class begins together once everyone has the paper: the papers are
    // read in this one process, which would hold up the answers of others.
    void BeginOnceAllJoined() {
        if (begun_ || joined_ + failed_ < pupils_.size())
            return;
        begun_ = true;
        for (std::size_t i = 0; i < pupils_.size(); ++i)
            if (!pupils_[i].Failed)
                Think(i);
    }

    void Think(std::size_t i) {
        QTimer::singleShot(int(200 + random_() % 1300), [this, i] { AnswerNext(i); });
    }

    void AnswerNext(std::size_t i) {
        Pupil& pupil = pupils_[i];
        if (pupil.Next == pupil.Plan.size())
            return ReadyToFinish(i);
        AnswerData data;
        SetChosenOption(data, std::uint8_t(1 + random_() % 3));
        const Clock::time_point sent = Clock::now();
        pupil.Connection->SendAnswer(std::uint16_t(pupil.Next++), data,
                                     [this, i, sent](const ClassOutcome<AnswerStored>& stored) {
                                         if (!stored)
                                             return Fail(i, stored.Problem.Message);
                                         AnswerSeconds.push_back(Seconds(Clock::now() - sent));
                                         Think(i);
                                     });
    }

    // Everyone presses "Готово" within the same second, once the last has answered.
    void ReadyToFinish(std::size_t i) {
        ready_.push_back(i);
        FinishAllOnceReady();
    }

    void FinishAllOnceReady() {
        if (finishing_ || ready_.size() + failed_ < pupils_.size())
            return;
        finishing_ = true;
        FinishMoment = Clock::now();
        for (const std::size_t who : ready_)
            QTimer::singleShot(int(random_() % 1000), [this, who] { Finish(who); });
    }

    void Finish(std::size_t i) {
        const Clock::time_point sent = Clock::now();
        pupils_[i].Connection->Finish([this, i, sent](const ClassOutcome<ClassResult>& result) {
            if (!result)
                return Fail(i, result.Problem.Message);
            LastResult = Clock::now();
            FinishSeconds.push_back(Seconds(LastResult - sent));
            pupils_[i].Result = result.Value;
            ++done_;
        });
    }

    void Fail(std::size_t i, const QString& why) {
        std::fprintf(stderr, "pupil %zu: %s\n", i, why.toUtf8().constData());
        pupils_[i].Failed = true;
        ++Problems;
        ++failed_;
        ++done_;
        BeginOnceAllJoined();
        FinishAllOnceReady();
    }

    std::vector<Pupil> pupils_;
    std::mt19937_64 random_{42};
    std::vector<std::size_t> ready_;
    std::size_t failed_ = 0;
    std::size_t done_ = 0;
    bool finishing_ = false;
    std::size_t joined_ = 0;
    bool begun_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int pupils = argc > 1 ? std::atoi(argv[1]) : 200;
    BenchFolder folder;
    CTest test = TenMegabyteTest();
    const std::filesystem::path path = folder / "class.test";
    SaveTest(test, path);
    std::printf("test: %.1f MB, %d pupils\n", double(std::filesystem::file_size(path)) / 1e6,
                pupils);

    const std::uint16_t port = FreePort();
    QProcess server;
    server.setProgram(TEST_SERVER);
    server.setArguments({"--headless", "--port", QString::number(port), "--address", "127.0.0.1",
                         "--data", QString::fromStdString((folder / "server").string()),
                         QString::fromStdString(path.string())});
    server.start();
    QByteArray out;
    while (!out.contains("Код класса: ") || !out.endsWith('\n')) {
        if (!server.waitForReadyRead(60000)) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        out += server.readAllStandardOutput();
    }
    const qsizetype at = out.indexOf("Код класса: ") + qsizetype(strlen("Код класса: "));
    const QString code = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));

    LoadRun run(pupils, port, code);
    run.Start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (run.Done())
            QCoreApplication::quit();
    });
    poll.start(100);
    QCoreApplication::exec();

    // SIGTERM: the server writes what waits into the file, then stops.
    server.terminate();
    server.waitForFinished(120000);
    const CTest file = [&] {
        CTest read;
        ReadTestFile(path, read);
        return read;
    }();
    std::map<std::string, int> entries;
    for (const PlpRec& entry : file.Protocol())
        ++entries[entry.User];
    int lost = 0, doubled = 0;
    for (int i = 0; i < pupils; ++i) {
        const auto found = entries.find("pupil " + std::to_string(i));
        if (found == entries.end())
            ++lost;
        else if (found->second > 1)
            doubled += found->second - 1;
    }
    const double lastResult = Seconds(run.LastResult - run.FinishMoment);
    std::printf("answers: %zu, p50 %.1f ms, p99 %.1f ms\n", run.AnswerSeconds.size(),
                Percentile(run.AnswerSeconds, 0.5) * 1e3,
                Percentile(run.AnswerSeconds, 0.99) * 1e3);
    std::printf("finishes: %zu, p99 %.1f ms; last result %.2f s after the finishing second began\n",
                run.FinishSeconds.size(), Percentile(run.FinishSeconds, 0.99) * 1e3, lastResult);
    std::printf("attempts lost: %d, entered twice: %d, requests refused: %d\n", lost, doubled,
                run.Problems);

    AddTimeRow("classroom: answer p50", {Percentile(run.AnswerSeconds, 0.5)}, 0.05);
    AddTimeRow("classroom: answer p99", {Percentile(run.AnswerSeconds, 0.99)}, 0.05);
    AddTimeRow("classroom: finish p99", {Percentile(run.FinishSeconds, 0.99)}, 1.0);
    AddTimeRow("classroom: last of the results", {lastResult}, 3.0);
    if (lost + doubled + run.Problems > 0)
        AddFailedRow("classroom: every attempt once",
                     std::to_string(lost) + " lost, " + std::to_string(doubled) + " doubled");
    PrintSummary();
    return lost + doubled + run.Problems > 0 ? 1 : 0;
}
