// print: the test, its protocol and its statistics as PDF files, with no display and no Qt
// application of the caller's.

#include "tests/tools/ToolRunner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prints one sample test through the tool's print command in four forms and checks the PDF by its
// signature and page count, then checks the refusals. The sample is built once before the other
// tests, which all read it and write into the same temporary folder.
int PageCount(const std::string& pdf) {
    // Latin-1 turns each byte into one character, so binary data in the PDF does no harm. The [^s]
    // keeps out the page tree nodes: "/Type /Page" counts, "/Type /Pages" does not.
    return int(QString::fromLatin1(QByteArray::fromStdString(pdf))
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Set in initTestCase, which Qt Test runs first; if that fails, the other tests are not run.
    std::string sample_;

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

private slots:
    void initTestCase() {
        sample_ = Path("sample.test");
        QCOMPARE(RunToolWith({"build", EXAMPLES_DIR "/sample.json", sample_}).Status, 0);
    }

    void eachDocument_data() {
        QTest::addColumn<QStringList>("options");
        // The counts follow from the sample and the page layout, so a change to either can move
        // them. Adding the key takes no extra page: 2 with it and without it.
        QTest::addColumn<int>("pages");
        QTest::newRow("the test") << QStringList() << 2;
        QTest::newRow("the test with its key") << QStringList{"--key"} << 2;
        QTest::newRow("the protocol") << QStringList{"--protocol"} << 1;
        QTest::newRow("the statistics") << QStringList{"--stats"} << 5;
    }
    // Run twice, so that a second run in one process finds no application left behind.
    void eachDocument() {
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        for (int run = 0; run < 2; ++run) {
            std::vector<std::string> args{"print", sample_, "--pdf", Path("out.pdf")};
            for (const QString& option : options)
                args.push_back(option.toStdString());
            const ToolRun print = RunToolWith(args);
            QCOMPARE(print.Status, 0);
            // The document goes to the file alone; nothing may reach standard output.
            QVERIFY(print.Out.empty());
            const std::string pdf = ReadFileText(Path("out.pdf"));
            QVERIFY(pdf.starts_with("%PDF-"));
            QCOMPARE(PageCount(pdf), pages);
        }
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{} << 2 << "--pdf OUT expected";
        QTest::newRow("two documents")
            << QStringList{"--pdf", "x.pdf", "--key", "--stats"} << 2 << "exclude each other";
        QTest::newRow("a folder that is not there")
            << QStringList{"--pdf", "missing/x.pdf"} << 3 << "missing";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        std::vector<std::string> command{"print", sample_};
        // Arguments without a leading dash are file names and are moved into the temporary folder.
        // "missing/x.pdf" thus points to a subfolder that was never created, wherever the test is
        // started.
        for (const QString& arg : args)
            command.push_back(arg.startsWith('-') ? arg.toStdString()
                                                  : Path(arg.toUtf8().constData()));
        const ToolRun run = RunToolWith(command);
        QCOMPARE(run.Status, status);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }
};

// Creates no application object, unlike the other QTEST mains, so print has to work without one
// from its caller.
QTEST_APPLESS_MAIN(PrintTest)
#include "tst_print.moc"
