// Tests: saves killed at random moments or failing on a full device.

#include "common/TestFile.h"
#include "tests/common/SampleTests.h"
#include "tests/robustness/LargeTest.h"
#include "tests/support/KillSeed.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string FirstQuestionText(const std::filesystem::path& path) {
    CTest test;
    if (ParseTest(ReadWholeFile(path), test) != ParseResult::Loaded || test.QuestionCount() == 0)
        return "<not a whole test>";
    return test.Questions()[0].Text;
}

int Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    // Killed at random moments while saving over an existing file, the file
    // is always either the old test or the new one, and nothing else stays.
    // KILL_SEED repeats the moments of a failed run.
    void aKilledSaveLeavesTheOldOrTheNewTest() {
        QRandomGenerator random(KillSeed());
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("class.test").toStdString();
        CTest old = PictureHeavyTest("old", 3, 8);
        SaveTest(old, path);
        int sawNew = 0;
        for (int round = 0; round < 40; ++round) {
            const int permille = random.bounded(1, 1000);
            QCOMPARE(
                Run(SAVE_REPEATEDLY, {QString::fromStdString(path), QString::number(permille)}),
                -1);
            const std::string text = FirstQuestionText(path);
            QVERIFY2(text == "old" || text == "new", text.c_str());
            sawNew += text == "new";
        }
        QVERIFY(sawNew > 0);
        // The next save removes the temporary files the killed ones left.
        SaveTest(old, path);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"class.test"});
    }

    void aFullDeviceLeavesTheOldFileAndSaysSo() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("class.test").toStdString();
        CTest old = PictureHeavyTest("old", 1, 4);
        SaveTest(old, path);
        const std::vector<std::uint8_t> before = ReadWholeFile(path);

        Random random(1);
        CTest full = FullFeatureTest();
        const long size = long(SerializeTest(full, random).size());
        for (long limit = 0; limit < size; limit += limit < 64 ? 1 : 17) {
            QCOMPARE(Run(SAVE_LIMITED, {QString::fromStdString(path), QString::number(limit)}), 3);
            QCOMPARE(ReadWholeFile(path), before);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"class.test"});
        QCOMPARE(Run(SAVE_LIMITED, {QString::fromStdString(path), QString::number(size)}), 0);
        CTest saved;
        QCOMPARE(ParseTest(ReadWholeFile(path), saved), ParseResult::Loaded);
        QCOMPARE(saved, FullFeatureTest());
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"
