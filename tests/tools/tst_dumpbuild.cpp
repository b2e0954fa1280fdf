// dump and build: round trips, bad input and refusals.

#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "tests/tools/ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Bytes = std::vector<std::uint8_t>;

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
    // A path with no file yet: each row writes a test of its own there.
    std::string FreshPath(const char* name) const {
        QFile::remove(dir_.filePath(name));
        return Path(name);
    }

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

    // Every file the reader takes: the committed golden files, the built
    // examples and the fuzz seeds, which hold the values the programs give no
    // meaning (time mode 3, picture count 3, numbering past 12, answer kind 3,
    // an AskCount above the question count, answers past a question's options).
    // Building the dump writes the same test, so dumping it again gives the
    // same JSON; all but the edit password, which dump never shows, and the
    // pixel format of pictures under 24 bits, which every save widens.
    void everyReadableFileSurvivesDumpAndBuild_data() {
        QTest::addColumn<QString>("file");
        for (const char* folder : {GOLDEN_DIR, BUILT_EXAMPLES_DIR, TEST_FILE_SEEDS_DIR}) {
            const QDir dir(folder);
            const QStringList files = dir.entryList({"*.test"}, QDir::Files);
            QVERIFY2(!files.isEmpty(), folder);
            for (const QString& file : files)
                QTest::newRow(qPrintable(dir.dirName() + "/" + file)) << dir.filePath(file);
        }
    }
    void everyReadableFileSurvivesDumpAndBuild() {
        QFETCH(QString, file);
        const ToolRun dump = RunToolWith({"dump", file.toStdString(), "--pixels"});
        QCOMPARE(dump.Status, 0);
        WriteFileText(Path("dump.json"), dump.Out);
        const ToolRun build = RunToolWith({"build", Path("dump.json"), FreshPath("built.test")});
        QCOMPARE(build.Status, 0);
        const ToolRun again = RunToolWith({"dump", Path("built.test"), "--pixels"});
        QCOMPARE(again.Status, 0);

        QJsonObject expected = ParseJson(dump.Out);
        QJsonObject options = expected["Options"].toObject();
        options["HasEditPassword"] = false;
        expected["Options"] = options;
        QJsonArray questions = expected["Questions"].toArray();
        for (QJsonValueRef questionRef : questions) {
            QJsonObject question = questionRef.toObject();
            for (const char* name : {"Picture1", "Picture2"}) {
                QJsonObject picture = question[name].toObject();
                if (!picture.isEmpty())
                    picture["PixelFormat"] =
                        StoredPixelFormat(std::uint8_t(picture["PixelFormat"].toInt()));
                question[name] = picture.isEmpty() ? QJsonValue() : QJsonValue(picture);
            }
            questionRef = question;
        }
        expected["Questions"] = questions;
        QCOMPARE(ParseJson(again.Out), expected);

        CTest original = LoadFile(file.toStdString());
        original.Options.EditPassword.clear();
        for (const TestRec& question : original.Questions())
            for (const PictureRef& picture : {question.Picture1, question.Picture2})
                if (picture)
                    picture->SetPixelFormat(StoredPixelFormat(picture->PixelFormat()));
        QVERIFY(LoadFile(Path("built.test")) == original);
    }

    void emptyInputBuildsANewTest() {
        WriteFileText(Path("empty.json"), "{}");
        QCOMPARE(RunToolWith({"build", Path("empty.json"), Path("empty.test")}).Status, 0);
        QCOMPARE(ReadWholeFile(Path("empty.test")).size(), std::size_t(24));
        QVERIFY(LoadFile(Path("empty.test")) == CTest());
    }

    // A class may have added entries to the file: a build drops none of them
    // unless told to.
    void buildOverATestDropsOnlyTheEntriesItIsToldTo() {
        QCOMPARE(RunToolWith({"build", FIXTURE_DIR "/full.json", Path("class.test")}).Status, 0);
        const std::vector<std::uint8_t> before = ReadWholeFile(Path("class.test"));
        QCOMPARE(LoadFile(Path("class.test")).ProtocolCount(), std::uint16_t(2));
        WriteFileText(Path("new.json"), R"({"Questions": [{"Text": "Да?"}]})");

        ToolRun run = RunToolWith({"build", Path("new.json"), Path("class.test")});
        QCOMPARE(run.Status, 1);
        QCOMPARE(run.Err, "test-tool: " + Path("class.test") +
                              ": its protocol holds 2 of its 2 entries that the new test does "
                              "not; nothing was written (--force drops them)\n");
        QVERIFY(ReadWholeFile(Path("class.test")) == before);
        QCOMPARE(RunToolWith({"build", FIXTURE_DIR "/full.json", Path("class.test")}).Status, 0);

        run = RunToolWith({"build", Path("new.json"), Path("class.test"), "--force"});
        QCOMPARE(run.Status, 0);
        QCOMPARE(LoadFile(Path("class.test")).ProtocolCount(), std::uint16_t(0));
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

    // The program's own refusal, then what the reader found where.
    void refusals_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cutValidFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a test")
            << QByteArray("{}\n") << false
            << "refused.test: Файл не опознан: Marker at byte 0: 7B 7D 0A, not the 33 24 A6 of "
               "\"test\"";
        QTest::newRow("empty file") << QByteArray() << false
                                    << "refused.test: Файл не опознан: Marker at byte 0: cut "
                                       "short, the file ends at byte 0";
        QTest::newRow("cut short")
            << QByteArray() << true << "refused.test: Файл повреждён: SizeField at byte 3: ";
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
            const Bytes whole = ReadWholeFile(Path("whole.test"));
            const std::uint32_t sizeField =
                whole[3] | (whole[4] << 8) | (whole[5] << 16) | (std::uint32_t(whole[6]) << 24);
            bytes.resize(bytes.size() / 2);
            message += QString("%1 bytes of content, but the file ends at byte %2")
                           .arg(sizeField)
                           .arg(bytes.size());
        }
        WriteFileText(Path("refused.test"), bytes);
        const ToolRun dump = RunToolWith({"dump", Path("refused.test")});
        QCOMPARE(dump.Status, 1);
        QCOMPARE(dump.Out, std::string());
        QVERIFY2(QString::fromStdString(dump.Err).endsWith(message + "\n"), dump.Err.c_str());
        QCOMPARE(ReadFileText(Path("refused.test")), bytes);
    }

    void fileSystemErrors() {
        const ToolRun missing = RunToolWith({"dump", Path("missing.test")});
        QCOMPARE(missing.Status, 3);
        QVERIFY(missing.Err.find("missing.test") != std::string::npos);
        const ToolRun device = RunToolWith({"dump", "/dev/zero"});
        QCOMPARE(device.Status, 3);
        QCOMPARE(device.Err,
                 std::string("test-tool: /dev/zero: это устройство, а не обычный файл\n"));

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
                                        << "Options.TimeMode: 0..3 expected";
        QTest::newRow("time mode past the options byte") << R"({"Options": {"TimeMode": 4}})"
                                                         << "Options.TimeMode: 0..3 expected";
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
        QTest::newRow("answer kind") << R"({"Questions": [{"AnswerKind": 4}]})"
                                     << "Questions[0].AnswerKind: 0..3 expected";
        QTest::newRow("numbering") << R"({"Questions": [{"Numbering": 16}]})"
                                   << "Questions[0].Numbering: 0..15 expected";
        QTest::newRow("picture count") << R"({"Questions": [{"PictureCount": 4}]})"
                                       << "Questions[0].PictureCount: 0..3 expected";
        QTest::newRow("missing picture")
            << R"({"Questions": [{"PictureCount": 2, "Picture1": {}}]})"
            << "Questions[0].Picture2: a picture expected, since PictureCount is 2";
        QTest::newRow("missing picture of count 3")
            << R"({"Questions": [{"PictureCount": 3, "Picture1": {}}]})"
            << "Questions[0].Picture2: a picture expected, since PictureCount is 3";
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
        QTest::newRow("answer count")
            << R"({"Questions": [{}, {}], "Protocol": [{"Answers": [{"Question": 0}]}]})"
            << "Protocol[0].Answers: 2 answers expected";
        QTest::newRow("question index")
            << R"({"Questions": [{}], "Protocol": [{"Answers": [{"Question": 1}]}]})"
            << "Protocol[0].Answers[0].Question: 0..0 expected";
        QTest::newRow("choice past a byte")
            << R"({"Questions": [{"Answers": [{}, {}]}], "Protocol": [{"Answers": [{"Choice": 256}]}]})"
            << "Protocol[0].Answers[0].Choice: 0..255 expected";
        QTest::newRow("chosen past the bytes the options take")
            << R"({"Questions": [{"AnswerKind": 1, "Answers": [{}]}],
                  "Protocol": [{"Answers": [{"Chosen": [0, 8]}]}]})"
            << "Protocol[0].Answers[0].Chosen[1]: 0..7 expected";
        QTest::newRow("chosen of a question without answers")
            << R"({"Questions": [{"AnswerKind": 1}], "Protocol": [{"Answers": [{"Chosen": [0]}]}]})"
            << "Protocol[0].Answers[0].Chosen[0]: the question has no answers";
        QTest::newRow("answer to a question of kind 3")
            << R"({"Questions": [{"AnswerKind": 3}], "Protocol": [{"Answers": [{"Text": ""}]}]})"
            << "Protocol[0].Answers[0].Text: not used by a kind 3 question";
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

    // Values the file holds that the programs give no meaning of their own
    // are written, with a word on what the programs make of them.
    void valuesPastTheProgramsAreWrittenWithAWarning_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("warning");
        QTest::newRow("time mode 3")
            << R"({"Options": {"TimeMode": 3, "Seconds": 60}})"
            << "Options.TimeMode: 3 is past the programs' 0..2: the client counts down, and "
               "nothing happens when the time is up";
        QTest::newRow("picture count 3")
            << R"({"Questions": [{"PictureCount": 3, "Picture1": {}, "Picture2": {}}]})"
            << "Questions[0].PictureCount: 3 is past the programs' 0..2: the file keeps both "
               "pictures, the client shows both and the editor's preview neither";
        QTest::newRow("numbering 13") << R"({"Questions": [{"Numbering": 13}]})"
                                      << "Questions[0].Numbering: 13 is past the programs' "
                                         "0..12: the answers are shown without numbers";
        QTest::newRow("numbering 15") << R"({"Questions": [{}, {"Numbering": 15}]})"
                                      << "Questions[1].Numbering: 15 is past";
        QTest::newRow("answer kind 3")
            << R"({"Questions": [{"AnswerKind": 3}], "Options": {"KeepProtocol": true},
                  "Protocol": [{"Answers": [{"Question": 0}]}]})"
            << "Questions[0].AnswerKind: 3 is past the programs' 0..2: the client shows no way "
               "to answer and grading gives the question no points";
        QTest::newRow("random subset larger than the test")
            << R"({"Options": {"RandomSubset": true, "AskCount": 3, "KeepProtocol": true},
                  "Questions": [{}, {}],
                  "Protocol": [{"Answers": [{"Question": 1}, {"Question": 0}, {"Question": 1}]}]})"
            << "Options.AskCount: 3 is past the 2 questions: the client asks them all";
        QTest::newRow("choice past the answers")
            << R"({"Options": {"KeepProtocol": true}, "Questions": [{"Answers": [{}, {}]}],
                  "Protocol": [{"Answers": [{"Choice": 3}]}]})"
            << "Protocol[0].Answers[0].Choice: answer 3 of a question with 2 answers: graded as "
               "nothing chosen";
        QTest::newRow("chosen past the answers, in their last byte")
            << R"({"Options": {"KeepProtocol": true},
                  "Questions": [{"AnswerKind": 1, "Answers": [{}, {}, {}]}],
                  "Protocol": [{"Answers": [{"Chosen": [0, 7]}]}]})"
            << "Protocol[0].Answers[0].Chosen[1]: answer 7 (counted from 0) of a question with 3 "
               "answers: grading passes over it";
    }
    void valuesPastTheProgramsAreWrittenWithAWarning() {
        QFETCH(QString, json);
        QFETCH(QString, warning);
        WriteFileText(Path("odd.json"), json.toStdString());
        const ToolRun build = RunToolWith({"build", Path("odd.json"), FreshPath("odd.test")});
        QCOMPARE(build.Status, 0);
        const QStringList warnings =
            QString::fromStdString(build.Err).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("test-tool: warning: " + warning), build.Err.c_str());

        // The value is in the file: building the dump warns the same.
        const ToolRun dump = RunToolWith({"dump", Path("odd.test")});
        QCOMPARE(dump.Status, 0);
        WriteFileText(Path("dump.json"), dump.Out);
        QCOMPARE(RunToolWith({"build", Path("dump.json"), FreshPath("again.test")}).Err, build.Err);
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
