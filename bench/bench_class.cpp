// A class finishing at once: 32 test-clients, each a process of its own that
// has the same shared test open, press "Готово" at the same moment. Timed from
// that moment to the last client done (its result shown, its entry in the
// file), for tests of 1, 10 and 100 MB.
//   bench_class [benchmark option...]
//   bench_class --client PATH   (one client: started by the benchmark)

#include "bench/BenchFolder.h"
#include "bench/Summary.h"
#include "client/Unit1_2.h"
#include "client/Unit2_2.h"
#include "client/Unit3_2.h"
#include "common/Random.h"
#include "common/TestFile.h"
#include "common/ui/Password.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int Clients = 32;
constexpr char ChildSwitch[] = "--client";

BenchFolder* Folder = nullptr;

class SilentUi : public LoadTestUi {
public:
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
};

// About `megabytes` MB: a question with a 24-bit picture of 1024 x 341 for each MB.
CTest SharedTest(int megabytes) {
    CTest test;
    test.Options.KeepProtocol = true;
    for (int i = 0; i < megabytes; ++i) {
        TestRec question;
        question.Text = "question " + std::to_string(i);
        question.PictureCount = 1;
        question.Picture1 = std::make_shared<Bitmap>(1024, 341, Pixel24Bit, 0x00336699u + i);
        question.Answers = {{"yes", 1, true}, {"no", 0, false}};
        test.AddQuestion(question);
    }
    return test;
}

// One client: opens the test through its window, says "ready", and at the
// word on its standard input presses "Готово"; then says "done" and whether
// the session ended, which it does once the entry is in the file.
int RunClient(const QString& path) {
    PasswordDlg = new TPasswordDlg;
    TForm1 form(Random(1));
    TForm2 results(&form);
    TForm3 protocol(form, results);
    form.SetCompanions(results, protocol);
    form.show();
    QTimer sayOk; // to the readiness prompt
    QObject::connect(&sayOk, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    sayOk.start(10);
    form.OpenTest(path);
    sayOk.stop();
    if (!form.B3->isEnabled())
        return 5;
    QApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    form.B3->click();
    results.repaint();
    std::printf("done %s\n", form.P1->isVisible() ? "kept" : "written");
    std::fflush(stdout);
    return 0;
}

bool SaysBefore(QProcess& process, const QByteArray& word, QByteArray* line = nullptr) {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(600000))
            return false;
    const QByteArray said = process.readLine().trimmed();
    if (line)
        *line = said;
    return said.startsWith(word);
}

// The seconds from the word to the last client done; nothing when a client failed.
std::optional<double> ClassFinishes(const std::filesystem::path& test) {
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < Clients; ++i) {
        // Each pupil's journal in a data folder of its own, as on a computer of its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const std::string data = "data-" + std::to_string(i);
        environment.insert("XDG_DATA_HOME",
                           QString::fromStdString((*Folder / data.c_str()).string()));
        auto& client = clients.emplace_back(std::make_unique<QProcess>());
        client->setProcessEnvironment(environment);
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(QCoreApplication::applicationFilePath(),
                      {ChildSwitch, QString::fromStdString(test.string())});
    }
    for (auto& client : clients)
        if (!SaysBefore(*client, "ready"))
            return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    for (auto& client : clients)
        client->write("go\n");
    // A write waits in the process's buffer until it is flushed: without
    // this, each client hears the word only while the one before is awaited.
    for (auto& client : clients)
        client->waitForBytesWritten();
    bool allWritten = true;
    for (auto& client : clients) {
        QByteArray line;
        if (!SaysBefore(*client, "done", &line))
            return std::nullopt;
        allWritten &= line == "done written";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& client : clients)
        if (!client->waitForFinished(60000) || client->exitCode() != 0)
            return std::nullopt;
    if (!allWritten)
        return std::nullopt;
    return seconds;
}

void ClassFinish(benchmark::State& state, int megabytes, double goal) {
    const std::string name = std::to_string(megabytes) + " MB";
    const std::filesystem::path test =
        *Folder / ("class-" + std::to_string(megabytes) + "MB.test").c_str();
    {
        CTest shared = SharedTest(megabytes);
        SaveTest(shared, test);
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        const std::optional<double> finished = ClassFinishes(test);
        if (!finished) {
            state.SkipWithError("a client failed or kept its entry");
            break;
        }
        seconds.push_back(*finished);
        state.SetIterationTime(*finished);
    }
    CTest written;
    SilentUi ui;
    const bool complete =
        !LoadTest(written, test, false, ui) && written.ProtocolCount() == seconds.size() * Clients;
    const std::string row = "32 clients finish at once, " + name + " test: the last done";
    if (complete)
        AddTimeRow(row, seconds, goal);
    else
        AddFailedRow(row, "entries lost or kept");
    std::filesystem::remove(test);
}

void RegisterCases() {
    const struct {
        int megabytes;
        double goal;
        int rounds;
    } cases[] = {{1, 1, 5}, {10, 2, 3}, {100, 5, 1}};
    for (const auto& each : cases)
        benchmark::RegisterBenchmark(
            ("ClassFinish/" + std::to_string(each.megabytes) + "MB").c_str(),
            [each](benchmark::State& s) { ClassFinish(s, each.megabytes, each.goal); })
            ->Iterations(each.rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], ChildSwitch) == 0)
        return RunClient(QString::fromLocal8Bit(argv[2]));
    BenchFolder folder;
    Folder = &folder;
    benchmark::Initialize(&argc, argv);
    RegisterCases();
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
}
