// dump and build: round trips, bad input and refusals.

#include "Cp1251Literal.h"
#include "TestFile.h"
#include "ToolRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every field the file keeps, in the form dump gives it back.
std::string FullTestJson() {
    return ReadFileText(FIXTURE_DIR "/full.json");
}

QJsonObject ParseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("%s", qPrintable(error.errorString()));
    return document.object();
}

CTest LoadFile(const std::string& path) {
    CTest test;
    const ParseResult result = ParseTest(ReadWholeFile(path), test);
    if (result != ParseResult::Loaded)
        qWarning("%s does not load", path.c_str());
    return test;
}

} // namespace

class DumpBuildTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

private slots:
    void buildThenDumpGivesTheInputBack() {
        WriteFileText(Path("full.json"), FullTestJson());
        const ToolRun build = RunToolWith({"build", Path("full.json"), Path("full.test")});
        QCOMPARE(build.Status, 0);
        QCOMPARE(build.Err, std::string());

        const ToolRun dump = RunToolWith({"dump", Path("full.test"), "--pixels"});
        QCOMPARE(dump.Status, 0);
        QCOMPARE(ParseJson(dump.Out), ParseJson(FullTestJson()));
    }

    void dumpThenBuildGivesTheSameTest() {
        WriteFileText(Path("full.json"), FullTestJson());
        QCOMPARE(RunToolWith({"build", Path("full.json"), Path("first.test")}).Status, 0);
        const ToolRun dump = RunToolWith({"dump", Path("first.test"), "--pixels"});
        WriteFileText(Path("dump.json"), dump.Out);
        QCOMPARE(RunToolWith({"build", Path("dump.json"), Path("second.test")}).Status, 0);
        QVERIFY(LoadFile(Path("second.test")) == LoadFile(Path("first.test")));
    }

    // Files written by the programs: dump reads them all, and building the
    // dump gives the same test back, all but the edit password it never shows
    // and the pixel format of pictures under 24 bits, which every save widens.
    void goldenFilesSurviveDumpAndBuild_data() {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(GOLDEN_DIR).entryList({"*.test"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << QDir(GOLDEN_DIR).filePath(file);
    }
    void goldenFilesSurviveDumpAndBuild() {
        QFETCH(QString, file);
        const ToolRun dump = RunToolWith({"dump", file.toStdString(), "--pixels"});
        QCOMPARE(dump.Status, 0);
        WriteFileText(Path("golden.json"), dump.Out);
        const ToolRun build = RunToolWith({"build", Path("golden.json"), Path("golden.test")});
        QCOMPARE(build.Status, 0);

        CTest original = LoadFile(file.toStdString());
        original.Options.EditPassword.clear();
        for (const TestRec& question : original.Questions())
            for (const PictureRef& picture : {question.Picture1, question.Picture2})
                if (picture && picture->PixelFormat() >= Pixel1Bit &&
                    picture->PixelFormat() <= Pixel16Bit)
                    picture->SetPixelFormat(Pixel24Bit);
        QVERIFY(LoadFile(Path("golden.test")) == original);
    }

    void emptyInputBuildsANewTest() {
        WriteFileText(Path("empty.json"), "{}");
        QCOMPARE(RunToolWith({"build", Path("empty.json"), Path("empty.test")}).Status, 0);
        QCOMPARE(ReadWholeFile(Path("empty.test")).size(), std::size_t(24));
        QVERIFY(LoadFile(Path("empty.test")) == CTest());
    }

    void buildReadsStandardInput() {
        const ToolRun run =
            RunToolWith({"build", "-", Path("stdin.test")}, R"({"Questions": [{"Text": "Да?"}]})");
        QCOMPARE(run.Status, 0);
        QCOMPARE(LoadFile(Path("stdin.test")).Questions().at(0).Text, Cp1251("Да?"));
    }

    void dumpWithoutPixelsShowsOnlyTheSize() {
        WriteFileText(Path("full.json"), FullTestJson());
        RunToolWith({"build", Path("full.json"), Path("full.test")});
        const ToolRun dump = RunToolWith({"dump", Path("full.test")});
        QCOMPARE(dump.Status, 0);
        const QJsonObject question = ParseJson(dump.Out)["Questions"].toArray()[0].toObject();
        const QJsonObject picture = question["Picture1"].toObject();
        QCOMPARE(picture.keys(), QStringList({"Height", "PixelFormat", "Width"}));
    }

    // The password is checked as the editor checks it and never printed.
    void editPassword_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no check") << QStringList() << std::string() << 0 << QString();
        QTest::newRow("right") << QStringList({"--password", "Секрет"}) << std::string() << 0
                               << QString();
        QTest::newRow("right, joined")
            << QStringList({"--password=Секрет"}) << std::string() << 0 << QString();
        QTest::newRow("from standard input")
            << QStringList({"--password", "-"}) << std::string("Секрет\n") << 0 << QString();
        QTest::newRow("wrong") << QStringList({"--password", "секрет"}) << std::string() << 1
                               << "Пароль введен не правильно";
        QTest::newRow("empty") << QStringList({"--password="}) << std::string() << 1
                               << "Пароль введен не правильно";
    }
    void editPassword() {
        QFETCH(QStringList, options);
        QFETCH(std::string, input);
        QFETCH(int, status);
        QFETCH(QString, message);
        WriteFileText(Path("locked.json"),
                      R"({"Options": {"EditPassword": "Секрет"}, "Questions": [{"Text": "В"}]})");
        QCOMPARE(RunToolWith({"build", Path("locked.json"), Path("locked.test")}).Status, 0);

        std::vector<std::string> args = {"dump", Path("locked.test")};
        for (const QString& option : options)
            args.push_back(option.toStdString());
        const ToolRun dump = RunToolWith(args, input);
        QCOMPARE(dump.Status, status);
        QVERIFY(dump.Out.find("Секрет") == std::string::npos);
        if (status == 0) {
            const QJsonObject options = ParseJson(dump.Out)["Options"].toObject();
            QCOMPARE(options["HasEditPassword"].toBool(), true);
            QVERIFY(!options.contains("EditPassword"));
        } else {
            QCOMPARE(dump.Out, std::string());
            QVERIFY(QString::fromStdString(dump.Err).contains(message));
        }
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cutValidFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a test") << QByteArray("{}") << false << "Файл не опознан";
        QTest::newRow("empty file") << QByteArray() << false << "Файл не опознан";
        QTest::newRow("cut short") << QByteArray() << true << "Файл повреждён";
    }
    void refusals() {
        QFETCH(QByteArray, content);
        QFETCH(bool, cutValidFile);
        QFETCH(QString, message);
        std::string bytes = content.toStdString();
        if (cutValidFile) {
            WriteFileText(Path("full.json"), FullTestJson());
            RunToolWith({"build", Path("full.json"), Path("whole.test")});
            bytes = ReadFileText(Path("whole.test"));
            bytes.resize(bytes.size() / 2);
        }
        WriteFileText(Path("refused.test"), bytes);
        const ToolRun dump = RunToolWith({"dump", Path("refused.test")});
        QCOMPARE(dump.Status, 1);
        QCOMPARE(dump.Out, std::string());
        QVERIFY(QString::fromStdString(dump.Err).contains(message));
        QCOMPARE(ReadFileText(Path("refused.test")), bytes);
    }

    void fileSystemErrors() {
        const ToolRun missing = RunToolWith({"dump", Path("missing.test")});
        QCOMPARE(missing.Status, 3);
        QVERIFY(missing.Err.find("missing.test") != std::string::npos);

        QCOMPARE(RunToolWith({"build", Path("missing.json"), Path("out.test")}).Status, 3);
        WriteFileText(Path("ok.json"), "{}");
        QCOMPARE(RunToolWith({"build", Path("ok.json"), Path("no/such/folder/out.test")}).Status,
                 3);
        QVERIFY(!QFile::exists(dir_.filePath("out.test")));
    }

    // Each bad input names its field, exits with 2 and leaves OUT alone.
    void badInput_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << "{\n  \"Options\": {,}\n}"
                                << "bad.json: line 2, column ";
        QTest::newRow("not an object") << "[]"
                                       << "bad.json: a JSON object expected";
        QTest::newRow("unknown field")
            << R"({"Options": {"Formula": "", "Seconds": 1, "Sekonds": 2}})"
            << "Options.Sekonds: unknown field";
        QTest::newRow("option points")
            << R"({"Questions": [{}, {}, {"Answers": [{"Points": 0}, {"Points": 128}]}]})"
            << "Questions[2].Answers[1].Points: 0..127 expected";
        QTest::newRow("fraction") << R"({"Options": {"Seconds": 1.5}})"
                                  << "Options.Seconds: 0..65535 expected";
        QTest::newRow("number as text") << R"({"Options": {"TimeMode": "1"}})"
                                        << "Options.TimeMode: 0..2 expected";
        QTest::newRow("scoring mode") << R"({"Options": {"ScoringMode": 4}})"
                                      << "Options.ScoringMode: 0..3 expected";
        QTest::newRow("boolean") << R"({"Options": {"KeepProtocol": 1}})"
                                 << "Options.KeepProtocol: true or false expected";
        QTest::newRow("font size past what the file keeps")
            << R"({"Options": {"QuestionFont": {"Size": 64}}})"
            << "Options.QuestionFont.Size: 0..63 expected";
        QTest::newRow("text type") << R"({"Questions": [{"Text": 5}]})"
                                   << "Questions[0].Text: text expected";
        QTest::newRow("no Windows-1251 form")
            << R"({"Questions": [{"Answers": [{"Text": "€ ✓"}]}]})"
            << "Questions[0].Answers[0].Text: character U+2713";
        QTest::newRow("answer kind") << R"({"Questions": [{"AnswerKind": 3}]})"
                                     << "Questions[0].AnswerKind: 0..2 expected";
        QTest::newRow("numbering") << R"({"Questions": [{"Numbering": 13}]})"
                                   << "Questions[0].Numbering: 0..12 expected";
        QTest::newRow("missing picture")
            << R"({"Questions": [{"PictureCount": 2, "Picture1": {}}]})"
            << "Questions[0].Picture2: a picture expected";
        QTest::newRow("pixel count")
            << R"({"Questions": [{"Picture1": {"Width": 2, "Height": 2, "Pixels": [1, 2, 3]}}]})"
            << "Questions[0].Picture1.Pixels: 4 colours expected";
        QTest::newRow("pixels left out")
            << R"({"Questions": [{"Picture1": {"Width": 100000, "Height": 100000}}]})"
            << "Questions[0].Picture1.Pixels: 10000000000 colours expected";
        QTest::newRow("pixel format") << R"({"Questions": [{"Picture1": {"PixelFormat": 9}}]})"
                                      << "Questions[0].Picture1.PixelFormat: 0..8 expected";
        QTest::newRow("too many answers")
            << QString(R"({"Questions": [{"Answers": [%1{}]}]})").arg(QString("{}, ").repeated(255))
            << "Questions[0].Answers: at most 255 answers expected";
        QTest::newRow("random subset larger than the test")
            << R"({"Options": {"RandomSubset": true, "AskCount": 2}, "Questions": [{}]})"
            << "Options.AskCount: 0..1 expected";
        QTest::newRow("answer count")
            << R"({"Questions": [{}, {}], "Protocol": [{"Answers": [{"Question": 0}]}]})"
            << "Protocol[0].Answers: 2 answers expected";
        QTest::newRow("question index")
            << R"({"Questions": [{}], "Protocol": [{"Answers": [{"Question": 1}]}]})"
            << "Protocol[0].Answers[0].Question: 0..0 expected";
        QTest::newRow("choice past the options")
            << R"({"Questions": [{"Answers": [{}, {}]}], "Protocol": [{"Answers": [{"Choice": 3}]}]})"
            << "Protocol[0].Answers[0].Choice: 0..2 expected";
        QTest::newRow("chosen past the options")
            << R"({"Questions": [{"AnswerKind": 1, "Answers": [{}]}],
                  "Protocol": [{"Answers": [{"Chosen": [0, 1]}]}]})"
            << "Protocol[0].Answers[0].Chosen[1]: 0..0 expected";
        QTest::newRow("form of another kind")
            << R"({"Questions": [{"AnswerKind": 2}], "Protocol": [{"Answers": [{"Choice": 1}]}]})"
            << "Protocol[0].Answers[0].Choice: not used by a typed-answer question";
        QTest::newRow("typed answer too long")
            << QString(
                   R"({"Questions": [{"AnswerKind": 2}], "Protocol": [{"Answers": [{"Text": "%1"}]}]})")
                   .arg(QString(256, 'x'))
            << "Protocol[0].Answers[0].Text: at most 255 characters expected";
        QTest::newRow("entry points") << R"({"Protocol": [{"Points": -1}]})"
                                      << "Protocol[0].Points: 0..65535 expected";
    }
    void badInput() {
        QFETCH(QString, json);
        QFETCH(QString, message);
        WriteFileText(Path("bad.json"), json.toStdString());
        WriteFileText(Path("kept.test"), "old content");
        const ToolRun run = RunToolWith({"build", Path("bad.json"), Path("kept.test")});
        QCOMPARE(run.Status, 2);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
        QCOMPARE(ReadFileText(Path("kept.test")), std::string("old content"));
    }

    void warningsForWhatTheFileDoesNotKeep() {
        const ToolRun run = RunToolWith({"build", FIXTURE_DIR "/lossy.json", Path("lossy.test")});
        QCOMPARE(run.Status, 0);
        const QStringList warnings =
            QString::fromStdString(run.Err).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(warnings.size(), 4);
        QVERIFY(warnings[0].contains("Options.HasEditPassword"));
        QVERIFY(warnings[1].contains("Questions[0].Text"));
        QVERIFY(warnings[2].contains("Questions[1].Answers[0].Text"));
        QVERIFY(warnings[3].contains("Protocol: KeepProtocol is off"));
    }
};

QTEST_GUILESS_MAIN(DumpBuildTest)
#include "tst_dumpbuild.moc"
