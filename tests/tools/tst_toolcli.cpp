// The command line itself: usage errors, help, version, codetable, and the
// built program's exit statuses and streams.

#include "common/TextCodec.h"
#include "tests/tools/ToolRunner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a data row's list into the UTF-8 std::string arguments RunToolWith takes, so the
// table-driven cases can keep their arguments in a QStringList column.
ToolRun RunToolWithList(const QStringList& args) {
    std::vector<std::string> arguments;
    for (const QString& arg : args)
        arguments.push_back(arg.toStdString());
    return RunToolWith(arguments);
}

} // namespace

// The table-driven cases and the code table case look at the Status, Out and Err that RunToolWith
// hands back. Only builtProgram starts the executable TEST_TOOL, to cover the real process streams
// and exit codes.
class ToolCliTest : public QObject {
    Q_OBJECT

private slots:
    // The messages are fragments looked for inside standard error, so the hint Arguments adds,
    // "(see: test-tool dump --help)", is not repeated here. The files named need not exist:
    // parsing fails before a command opens one.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList() << "Usage: test-tool COMMAND";
        QTest::newRow("unknown command") << QStringList({"frob"}) << "unknown command frob";
        QTest::newRow("unknown option")
            << QStringList({"dump", "a.test", "--pixel"}) << "dump: unknown option --pixel";
        // build takes JSON and OUT. With one positional given, the parser names the syntax's entry
        // at index 1, which is OUT.
        QTest::newRow("missing argument")
            << QStringList({"build", "a.json"}) << "build: OUT missing";
        QTest::newRow("extra argument")
            << QStringList({"dump", "a.test", "b.test"}) << "dump: unexpected argument b.test";
        QTest::newRow("option twice")
            << QStringList({"dump", "a", "--pixels", "--pixels"}) << "dump: --pixels given twice";
        // --password has to come last here: any argument after it would be taken as its value.
        QTest::newRow("missing value")
            << QStringList({"dump", "a.test", "--password"}) << "dump: --password needs a value";
        QTest::newRow("value for a flag")
            << QStringList({"dump", "a.test", "--pixels=1"}) << "dump: --pixels takes no value";
    }
    // A usage error must leave standard output empty, so that a caller reading it never mistakes
    // the message for a result. Its status, 2, differs from the 1 that builtProgram expects for an
    // unreadable test.
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const ToolRun run = RunToolWithList(args);
        QCOMPARE(run.Status, 2);
        QCOMPARE(run.Out, std::string());
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }

    void help_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("overview") << QStringList({"--help"}) << "codetable";
        QTest::newRow("dump") << QStringList({"dump", "--help"}) << "Usage: test-tool dump FILE";
        // These arguments are wrong twice over, with an unknown option and no OUT, yet help is
        // printed with status 0 because --help is looked for before any other check.
        QTest::newRow("build, among other arguments")
            << QStringList({"build", "x", "--bogus", "--help"})
            << "Usage: test-tool build JSON OUT";
        QTest::newRow("codetable")
            << QStringList({"codetable", "--help"}) << "Usage: test-tool codetable";
        // Only the major version is matched, so a new minor version does not break the row.
        QTest::newRow("version") << QStringList({"--version"}) << "test-tool 1.";
    }
    void help() {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        const ToolRun run = RunToolWithList(args);
        QCOMPARE(run.Status, 0);
        QCOMPARE(run.Err, std::string());
        QVERIFY(QString::fromStdString(run.Out).contains(text));
    }

    void codeTableRowsInUtf8() {
        const ToolRun run = RunToolWith({"codetable"});
        QCOMPARE(run.Status, 0);
        // The output ends with a line feed; without SkipEmptyParts the empty piece after it would
        // count as one more row.
        const QStringList rows = QString::fromStdString(run.Out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), CodeTableRows);
        QCOMPARE(rows[0], QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"));
        // The length is taken after decoding, where a Cyrillic letter counts as one; in the UTF-8
        // bytes it would count as two.
        for (const QString& row : rows)
            QCOMPARE(row.size(), CodeTableRowLength);
        QVERIFY(rows[2].startsWith(QString("АБВ")));
    }

    // The program itself: its streams and exit statuses.
    void builtProgram() {
        QTemporaryDir dir;
        const QString json = dir.filePath("t.json"), test = dir.filePath("t.test");
        WriteFileText(json.toStdString(), "{\"Questions\": [{\"Text\": \"Вопрос\"}]}");
        QProcess tool;
        // One QProcess serves all four runs, so each must have finished before the next start. The
        // test file written by this run is the input of the dump that follows.
        tool.start(TEST_TOOL, {"build", json, test});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);

        tool.start(TEST_TOOL, {"dump", test});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).contains("\"Вопрос\""));

        // The JSON source stands in for a file that is not a test. The failure must come before
        // any output, hence the empty standard output beside the message.
        tool.start(TEST_TOOL, {"dump", json});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(tool.readAllStandardOutput(), QByteArray());
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("Файл не опознан"));

        tool.start(TEST_TOOL, {});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 2);
    }
};

// The guiless main sets up a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(ToolCliTest)
#include "tst_toolcli.moc"
