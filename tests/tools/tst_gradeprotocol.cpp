// grade, check-formula and protocol: results as the client grades them,
// the CSV export, and their refusals and bad input.

#include "tests/tools/ToolRunner.h"
#include "common/Csv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the tool's grade, protocol and check-formula commands with ready argument lists and
// compares exit status, output and error text with fixed expectations. Tests that need a test file
// build it from a JSON fixture into one temporary folder, so none relies on another having run
// first. The expectations fix the meaning of the status: 0 for a result, 1 for a test that is not
// recognised, 2 for a refused request, 3 for a missing file or folder. The last two tests call
// CsvRecord and InertText directly, the functions behind the quoting and the leading apostrophes
// expected in the export.
QJsonValue ParseJson(const std::string& text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    // Text that does not parse gives a null document, whose object() is empty, so it compares
    // unequal to an expected report instead of stopping the test.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Percent is passed in, not worked out from the points, so the tool's own rounding is checked too.
// The order of the keys does not matter to the comparison.
QJsonObject Report(int points, int maxPoints, int percent, const QStringList& lines) {
    return {{"Points", points},
            {"MaxPoints", maxPoints},
            {"Percent", percent},
            {"Lines", QJsonArray::fromStringList(lines)}};
}

} // namespace

class GradeProtocolTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay between test functions and rows; a name used
    // again is overwritten.
    QTemporaryDir dir_;
    // Joins the names and neither creates nor checks anything, so it also serves for paths that
    // must not exist.
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    // The fixture test of this folder, built into the temporary folder.
    std::string Built(const char* fixture) {
        const std::string test = Path((std::string(fixture) + ".test").c_str());
        const ToolRun build =
            RunToolWith({"build", std::string(FIXTURE_DIR "/") + fixture + ".json", test});
        // A failed build is only logged, because QCOMPARE returns without a value and cannot stand
        // in a function that returns a string. The path goes back to the caller either way.
        if (build.Status != 0)
            qWarning("%s", build.Err.c_str());
        return test;
    }

private slots:
    // full.json: random subset, scoring mode 1; the second entry answers a
    // question without options (nothing, not even for the maximum).
    void gradesEveryEntry() {
        const ToolRun run = RunToolWith({"grade", Built("full")});
        QCOMPARE(run.Status, 0);
        // The maximum belongs to the entry, not to the test: 136 for the first, 131 for the
        // second.
        QCOMPARE(ParseJson(run.Out), QJsonValue(QJsonArray({Report(136, 136, 100, {"5"}),
                                                            Report(0, 131, 0, {"Баллов: 0"})})));
    }

    // Entries count from 0, so "1" is the second one. The output is then a single object, not an
    // array of one.
    void gradesOneEntry() {
        const ToolRun run = RunToolWith({"grade", Built("full"), "--entry", "1"});
        QCOMPARE(run.Status, 0);
        QCOMPARE(ParseJson(run.Out), QJsonValue(Report(0, 131, 0, {"Баллов: 0"})));
    }

    // The stored points play no part; the answers are graded anew.
    void gradesAnEntryGivenAsJson_data() {
        QTest::addColumn<bool>("fromStandardInput");
        QTest::newRow("file") << false;
        QTest::newRow("standard input") << true;
    }
    void gradesAnEntryGivenAsJson() {
        QFETCH(bool, fromStandardInput);
        // One answer of each form: Choice for one option, Chosen for a list of options, Text for a
        // typed answer. Together they earn 135 of 136 points, 99.26 percent, reported as 99.
        const std::string entry = R"({"User": "Гость", "Points": 999, "Answers": [
            {"Question": 0, "Choice": 1}, {"Question": 1, "Chosen": [2]}, {"Question": 2, "Text": "4"}]})";
        WriteFileText(Path("entry.json"), entry);
        // The name "-" stands for standard input, which RunToolWith fills from its second
        // argument. Both ways must give the same report.
        const ToolRun run =
            fromStandardInput
                ? RunToolWith({"grade", Built("full"), "--answers", "-"}, entry)
                : RunToolWith({"grade", Built("full"), "--answers", Path("entry.json")});
        QCOMPARE(run.Status, 0);
        QCOMPARE(ParseJson(run.Out), QJsonValue(Report(135, 136, 99, {"5"})));
    }

    // Answers past a question's options are graded as the client grades
    // them (nothing chosen, bits past the options passed over), with a warning.
    void gradesAnswersPastTheOptionsWithAWarning() {
        const std::string entry = R"({"Answers": [
            {"Question": 0, "Choice": 3}, {"Question": 1, "Chosen": [2, 5]}, {"Question": 2, "Text": "4"}]})";
        const ToolRun run = RunToolWith({"grade", Built("full"), "--answers", "-"}, entry);
        QCOMPARE(run.Status, 0);
        // Compared with the 135 points for Choice 1 and Chosen [2], the first question loses its 5
        // points and the passed-over 5 in Chosen costs nothing. 130 of 136 is 95.59 percent, so
        // the 95 shows that the fraction is cut off, not rounded.
        QCOMPARE(ParseJson(run.Out), QJsonValue(Report(130, 136, 95, {"5"})));
        // Warnings go to the error stream, which leaves the output valid JSON and the status 0.
        // The path in a warning gives the place in the list, not the answer: Chosen[1] is the
        // second element, whose value is 5.
        QCOMPARE(QString::fromStdString(run.Err),
                 "test-tool: warning: Answers[0].Choice: answer 3 of a question with 2 answers: "
                 "graded as nothing chosen\n"
                 "test-tool: warning: Answers[1].Chosen[1]: answer 5 (counted from 0) of a "
                 "question with 3 answers: grading passes over it\n");
    }

    // The samples build without a warning, and their stored points are the
    // ones the client gives.
    void examplesAreConsistent_data() {
        QTest::addColumn<QString>("source");
        const QDir examples(EXAMPLES_DIR);
        // The rows come from the folder itself, so a new sample is covered without a change here.
        // A missing folder gives an empty list just as an empty one does, and the check below
        // catches both.
        const QStringList sources = examples.entryList({"*.json"}, QDir::Files);
        QVERIFY(!sources.isEmpty());
        for (const QString& source : sources)
            QTest::newRow(qPrintable(source)) << examples.filePath(source);
    }
    void examplesAreConsistent() {
        QFETCH(QString, source);
        const ToolRun build = RunToolWith({"build", source.toStdString(), Path("example.test")});
        QCOMPARE(build.Status, 0);
        QCOMPARE(build.Err, std::string());
        // A sample without "Protocol" reads as an empty array, and grade must then report no
        // entries.
        const QJsonArray stored =
            ParseJson(ReadFileText(source.toStdString()))["Protocol"].toArray();
        const QJsonArray graded =
            ParseJson(RunToolWith({"grade", Path("example.test")}).Out).toArray();
        // Must come before the loop: QCOMPARE leaves the function on a mismatch, so graded is
        // never indexed past its end.
        QCOMPARE(graded.size(), stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            QCOMPARE(graded[i]["Points"].toInt(), stored[i]["Points"].toInt());
    }

    void gradeRefusesBadRequests_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("message");
        // The fixture has two entries, so 2 is the first number out of range. "1x" in the next row
        // starts with a valid number and must still be refused whole.
        QTest::newRow("entry past the protocol")
            << QStringList({"--entry", "2"}) << QString() << "grade: --entry: 0..1 expected";
        QTest::newRow("entry not a number")
            << QStringList({"--entry", "1x"}) << QString() << "grade: --entry: 0..1 expected";
        QTest::newRow("both") << QStringList({"--entry", "0", "--answers", "-"}) << QString()
                              << "--entry and --answers exclude each other";
        // Three answers are given, the number the test expects, so the refusal is about the form
        // of the first one and not about the count.
        QTest::newRow("answers of the wrong form")
            << QStringList({"--answers", "-"})
            << R"({"Answers": [{"Question": 0, "Chosen": [1]}, {"Question": 1}, {"Question": 2}]})"
            << "Answers[0].Chosen: not used by a one-choice question";
        QTest::newRow("answers for another test")
            << QStringList({"--answers", "-"}) << R"({"Answers": [{"Question": 0}]})"
            << "Answers: 3 answers expected";
    }
    void gradeRefusesBadRequests() {
        QFETCH(QStringList, options);
        QFETCH(QString, answers);
        QFETCH(QString, message);
        std::vector<std::string> args = {"grade", Built("full")};
        for (const QString& option : options)
            args.push_back(option.toStdString());
        const ToolRun run = RunToolWith(args, answers.toStdString());
        QCOMPARE(run.Status, 2);
        // A refused request must leave the output empty, with no partial report before the error.
        QCOMPARE(run.Out, std::string());
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }

    void refusedTestsAreNotGradedOrExported() {
        WriteFileText(Path("not.test"), "plain text");
        // An existing export has to survive a refusal, so the tool may not touch the output file
        // before it has accepted the test.
        WriteFileText(Path("old.csv"), "old");
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"grade", Path("not.test")},
                 {"protocol", Path("not.test"), "--csv", "--output", Path("old.csv")}}) {
            const ToolRun run = RunToolWith(args);
            QCOMPARE(run.Status, 1);
            QVERIFY(QString::fromStdString(run.Err).contains("Файл не опознан"));
        }
        QCOMPARE(ReadFileText(Path("old.csv")), std::string("old"));
        // A file that is not there is told apart from one that is not a test: status 3 against 1.
        QCOMPARE(RunToolWith({"grade", Path("missing.test")}).Status, 3);
    }

    void checkFormula_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Line ends are mixed on purpose: "\r\n" within the formula and a bare "\n" at its end.
        QTest::newRow("ready formula")
            << QByteArray("? % > 90\r\n@ \"5\"\r\n:? % > 75\r\n@ \"4\"\r\n"
                          ":? % > 50\r\n@ \"3\"\r\n: @ \"2\"\n")
            << 0 << "Нет ошибок";
        QTest::newRow("Cyrillic in a string")
            << QByteArray("@ \"Отлично (5)\"") << 0 << "Нет ошибок";
        // Letters are refused outside quotes, while the row above allows them inside.
        QTest::newRow("letter outside a string")
            << QByteArray("? a > 1 @ \"x\"") << 1 << "Указаны недопустимые символы\n\rнажмите";
        QTest::newRow("else without if")
            << QByteArray(": @ \"x\"") << 2
            << "Синтаксическая ошибка\n\rСимволы \"?\" и \":\" должны соблюдать очередь";
        // The x is also a letter outside a string, yet the code is 3 and not 1: the missing string
        // after "@" is what gets reported.
        QTest::newRow("output without string")
            << QByteArray("@ x") << 3
            << "Синтаксическая ошибка\n\rПосле символа \"@\" должна следовать строка";
    }
    void checkFormula() {
        QFETCH(QByteArray, formula);
        QFETCH(int, code);
        QFETCH(QString, message);
        WriteFileText(Path("formula.txt"), formula.toStdString());
        for (const ToolRun& run : {RunToolWith({"check-formula", Path("formula.txt")}),
                                   RunToolWith({"check-formula", "-"}, formula.toStdString())}) {
            // A formula with errors is still a successful check. The verdict is in Code, and the
            // status stays 0.
            QCOMPARE(run.Status, 0);
            const QJsonObject result = ParseJson(run.Out).toObject();
            QCOMPARE(result["Code"].toInt(), code);
            // Only the start is compared, since a message may go on after the part given in the
            // row.
            QVERIFY2(result["Message"].toString().startsWith(message), run.Out.c_str());
        }
    }

    void checkFormulaRefusesTextItCannotHold_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<QString>("message");
        // 0xCE opens a two-byte UTF-8 sequence, but 0xF2 is not a continuation byte (0x80 to
        // 0xBF). The "-" in the message is the name of the input.
        QTest::newRow("not UTF-8")
            << QByteArray("@ \"\xCE\xF2\xEB\xE8\xF7\xED\xEE\"") << "-: not valid UTF-8";
        // Valid UTF-8, but the sign has no place in Windows-1251, so the message names its code
        // point. Both rows end with status 2, unlike a formula that is merely wrong.
        QTest::newRow("no Windows-1251 form") << QByteArray("@ \"✓\"") << "-: character U+2713";
    }
    void checkFormulaRefusesTextItCannotHold() {
        QFETCH(QByteArray, formula);
        QFETCH(QString, message);
        const ToolRun run = RunToolWith({"check-formula", "-"}, formula.toStdString());
        QCOMPARE(run.Status, 2);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }

    void protocolAsCsv() {
        // Each record has eight fields, even the second, whose missing answers leave three empty
        // ones. Commas, quotes and line breaks force quoting, so the third record runs over two
        // lines. Texts that begin with "=" or "-" get an apostrophe, as in '-5, while "минус 5"
        // stays as it is.
        const std::string expected =
            std::string(Utf8ByteOrderMark) +
            "Данные тестируемых,Баллы,Максимум,Процент,Результат,Ответ 1,Ответ 2,Ответ 3\r\n"
            "\"Иванов, \"\"Ваня\"\"\",5,5,100,\"Оценка \"\"5\"\", отлично\",Да,\"a, b; c\",'-5\r\n"
            "'=1+1,0,5,0,\"Оценка \"\"5\"\", отлично\",,,\r\n"
            "\"Петров\r\nП.\",0,5,0,\"Оценка \"\"5\"\", отлично\",Нет,d,минус 5\r\n";
        const ToolRun toStandardOutput = RunToolWith({"protocol", Built("protocol"), "--csv"});
        QCOMPARE(toStandardOutput.Status, 0);
        QCOMPARE(toStandardOutput.Out, expected);

        // Old content shows that the export replaces the file instead of adding to it. With
        // --output the file gets the same bytes as standard output would, byte order mark
        // included, and standard output stays empty.
        WriteFileText(Path("protocol.csv"), "old");
        const ToolRun toFile =
            RunToolWith({"protocol", Built("protocol"), "--csv", "--output", Path("protocol.csv")});
        QCOMPARE(toFile.Status, 0);
        QCOMPARE(toFile.Out, std::string());
        QCOMPARE(ReadFileText(Path("protocol.csv")), expected);
    }

    // A random subset asks different questions at the same position.
    void protocolNamesTheQuestionsOfARandomSubset() {
        const ToolRun run = RunToolWith({"protocol", Built("full"), "--csv"});
        QCOMPARE(run.Status, 0);
        // Here each cell carries its question's number and text, where protocolAsCsv expects the
        // bare answer. Several chosen answers share one cell, joined by "; ".
        QVERIFY(run.Out.find(",5,Вопрос 1: Москва,Вопрос 2: 2; 7,Вопрос 3: четыре 4\r\n") !=
                std::string::npos);
    }

    // There is no default format: leaving out --csv is a bad request (2). A missing output folder
    // is not created but reported as a file error (3).
    void protocolNeedsTheFormat() {
        const ToolRun run = RunToolWith({"protocol", Built("protocol")});
        QCOMPARE(run.Status, 2);
        QVERIFY(run.Err.find("--csv expected") != std::string::npos);
        QCOMPARE(RunToolWith({"protocol", Built("protocol"), "--csv", "--output",
                              Path("no/such/folder/p.csv")})
                     .Status,
                 3);
    }

    // A field is quoted only when it holds a comma, a quote or a line break; an empty field or a
    // space does not call for it. Inner quotes are doubled, so "x" with its quotes comes out with
    // three on each side. A record without fields is still a line end.
    void csvRecords_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("record");
        QTest::newRow("plain") << QStringList({"a", "", "б в"}) << "a,,б в\r\n";
        QTest::newRow("comma") << QStringList({"a,b"}) << "\"a,b\"\r\n";
        QTest::newRow("quotes") << QStringList({"\"x\""}) << "\"\"\"x\"\"\"\r\n";
        QTest::newRow("line breaks")
            << QStringList({"a\r\nb", "c\rd", "e\nf"}) << "\"a\r\nb\",\"c\rd\",\"e\nf\"\r\n";
        QTest::newRow("no field") << QStringList() << "\r\n";
    }
    void csvRecords() {
        QFETCH(QStringList, fields);
        QFETCH(QString, record);
        std::vector<std::string> values;
        for (const QString& field : fields)
            values.push_back(field.toStdString());
        QCOMPARE(QString::fromStdString(CsvRecord(values)), record);
    }

    // A spreadsheet may take a cell that starts with one of these characters for a formula; the
    // apostrophe makes it text. Only the first character counts, so "a=b" and " =1" stay
    // unchanged, and so does the empty text, which has none.
    void inertTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inert");
        for (const char* formula : {"=1+1", "+7", "-5", "@SUM(A1)", "\tx", "\rx"})
            QTest::newRow(formula) << formula << QString("'") + formula;
        for (const char* plain : {"", "5", "Иванов", "a=b", " =1"})
            QTest::newRow(plain) << plain << plain;
    }
    void inertTexts() {
        QFETCH(QString, text);
        QFETCH(QString, inert);
        QCOMPARE(QString::fromStdString(InertText(text.toStdString())), inert);
    }
};

// Supplies main() with a QCoreApplication and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(GradeProtocolTest)
#include "tst_gradeprotocol.moc"
