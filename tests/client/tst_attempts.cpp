// The attempt as the student and the teacher meet it: a finish the test file
// cannot take, an interrupted attempt offered again, and the outbox merged in
// the protocol window. Run under the programs' Application, which shows an
// error that escapes a handler as the programs show it.

#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "grading/GradeSession.h"
#include "platform/Application.h"
#include "protocol/AttemptStore.h"
#include "protocol/ProtocolUpdate.h"
#include "protocol/SharedFileLock.h"
#include "tests/client/ClientTestData.h"
#include "tests/client/ClientWindows.h"
#include "tests/common/PermissionBits.h"
#include "tests/support/DialogScript.h"

#include <functional>
#include <sys/stat.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Makes the test file unable to take the entry; returns what undoes it.
using Obstacle = std::function<std::function<void()>(const fs::path& test)>;

// An outbox folder that does not exist yet gives an empty list: with the error code passed in, the
// iterator starts at its end instead of throwing. The order of the files is whatever the file
// system gives, so the tests check for a single file before they use index 0.
std::vector<fs::path> OutboxFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(OutboxFolder(), error))
        files.push_back(entry.path());
    return files;
}

// One hundred seconds for the whole test, so that three counted seconds leave 97, which the
// windows show as 1:37.
CTest TimedSample() {
    CTest sample = MakeSampleTest();
    sample.Options.TimeMode = TimeForTest;
    sample.Options.Seconds = 100;
    return sample;
}

// Presses the button from the keyboard, as a user may, so that its handler
// runs under the Application, and answers the message box it shows; returns
// the box's text.
QString PressAndAnswer(QAbstractButton& button) {
    QString said;
    DialogScript script;
    // Queued before the key is pressed, because the handler and its message box run inside
    // keyClick. If no box comes, the text stays empty, and callers compare with QString() to prove
    // a silent success.
    script.PressInBox(QMessageBox::Ok, &said);
    QTest::keyClick(&button, Qt::Key_Space);
    return said;
}

// Opens the test through the menu, pressing `first` in the first box and OK
// in the readiness prompt if one follows; returns what the boxes said (an
// empty text for a box that did not come).
QStringList OpenAnswering(ClientWindows& w, const fs::path& path, int first) {
    QString said, then;
    w.form1.show();
    DialogScript script;
    // The answers are queued in the order in which the dialogs must come: the file choice, the
    // first box, then the readiness prompt. A prompt that does not follow leaves the second text
    // empty.
    script.ChooseFile(ToQString(path)).PressInBox(first, &said).PressInBox(QMessageBox::Ok, &then);
    w.form1.N2Click();
    return {said, then};
}

// Begins a timed attempt: the first question answered, options of the
// second one clicked, three seconds gone; then the program dies.
void InterruptedAttempt(const fs::path& path, const QString& dataHome) {
    // The death of the program is played by destroying the windows at the end of this function
    // without a finish, so the journal is what remains for the next ClientWindows on the same data
    // folder.
    ClientWindows w(1, dataHome);
    TForm1& f = w.form1;
    w.Open(path);
    QTest::mouseClick(f.RadioButtons[1], Qt::LeftButton);
    QTest::mouseClick(f.B1, Qt::LeftButton);
    // Options 0 and 2 are ticked but the question is not left, so these ticks are an answer shown
    // and not yet taken. Resuming has to bring them back as well.
    QTest::mouseClick(f.CheckBoxes[0], Qt::LeftButton);
    QTest::mouseClick(f.CheckBoxes[2], Qt::LeftButton);
    // The seconds are counted by calling the handler directly, which spares the test a real wait:
    // 100 - 3 = 97.
    for (int i = 0; i < 3; ++i)
        f.T1Timer();
}

void SetMode(const fs::path& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
}

} // namespace

// Lets the test tables carry the function type through QVariant for addColumn and QFETCH. It
// stands at global scope because the macro specialises a Qt template, which cannot be done inside
// the unnamed namespace.
Q_DECLARE_METATYPE(Obstacle)

class AttemptsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Qt Test calls the slot with the _data suffix first to build the table, then runs the slot of
    // the same name once for each row.
    void finishTheFileCannotTake_data();
    void finishTheFileCannotTake();
    void aFileErrorWithNowhereToKeepTheEntry_data();
    void aFileErrorWithNowhereToKeepTheEntry();
    void anInterruptedAttemptGoesOn();
    void anInterruptedAttemptThatCannotGoOn_data();
    void anInterruptedAttemptThatCannotGoOn();
    void theProtocolWindowMergesTheOutbox();
    void aFinishedAttemptIsDeliveredOnce_data();
    void aFinishedAttemptIsDeliveredOnce();
    void mergingAttemptsOfAnotherVersionAsks_data();
    void mergingAttemptsOfAnotherVersionAsks();
    void clearingWaitsForAHungClientWithTheCountdownRunning();

private:
    // Valid only after init has run, since the folder does not exist before that.
    QString DataHome() const { return dataHome_->path(); }

    // Held by pointer so that init can put fresh folders in place of those of the previous run.
    std::unique_ptr<TestFolder> folder_;
    std::unique_ptr<QTemporaryDir> dataHome_;
};

// Every ClientWindows of a test works on one computer: one data folder.
void AttemptsTest::init() {
    // Qt Test calls init before each test function and again before each data row, so no row sees
    // the files, journals or outbox of another.
    folder_ = std::make_unique<TestFolder>();
    dataHome_ = std::make_unique<QTemporaryDir>();
    // Set before a test builds its windows or asks for OutboxFolder() itself, so that the program
    // and the checks look in the same temporary place and not in the real user's data.
    qputenv("XDG_DATA_HOME", DataHome().toLocal8Bit());
}

void AttemptsTest::finishTheFileCannotTake_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tryAgain");
    // Ends the messages whose reason is fixed text. The read-only rows give only their first line,
    // as the test compares just the beginning and looks for the outbox path separately.
    const QString kept = "\n\nРезультат сохранён в файле\n";
    QTest::newRow("read-only file") << Obstacle([](const fs::path& test) {
        SetMode(test, 0444);
        // The path is captured by copy, because the undo runs after this call has returned.
        return [test] { SetMode(test, 0644); };
    }) << "Результат не записан в файл теста:\n"
                                    << true;
    QTest::newRow("read-only folder") << Obstacle([](const fs::path& test) {
        // The file itself stays writable here, but nothing can be created, renamed or removed in
        // its folder, which is a different way for a save to fail than a read-only file.
        SetMode(test.parent_path(), 0555);
        return [folder = test.parent_path()] { SetMode(folder, 0755); };
    }) << "Результат не записан в файл теста:\n"
                                      << true;
    QTest::newRow("held by a hung client") << Obstacle([](const fs::path& test) {
        // The lock has to outlive this lambda until the undo runs, and std::function needs a
        // target that can be copied, so the lock sits behind a shared pointer.
        auto lock =
            std::make_shared<std::optional<SharedFileLock>>(SharedFileLock::Acquire(test, {}));
        // Emptying the optional destroys the lock object, which ends the hold on the file.
        return [lock] { lock->reset(); };
    }) << "Файл теста слишком долго занят другой программой: результат не записан в протокол" + kept
                                           << true;
    QTest::newRow("test changed") << Obstacle([](const fs::path& test) {
        // Going from 100 to 200 seconds is enough to make the file differ from the test the
        // student opened. Nothing can cure that by trying again, so the undo is empty.
        CTest changed = FileTest(test);
        changed.Options.Seconds = 200;
        SaveTest(changed, test);
        return [] {};
    }) << "Тест изменён после открытия: результат не записан в протокол" + kept
                                  << false;
    QTest::newRow("protocol full") << Obstacle([](const fs::path& test) {
        CTest full = FileTest(test);
        // Fills the protocol exactly to its limit, so that the student's entry is the first one
        // with no room.
        while (full.ProtocolCount() < MaxProtocolEntries)
            full.AddProtocolEntry(MakeEntry(full, "earlier"));
        SaveTest(full, test);
        return [] {};
    }) << "Протокол теста заполнен: результат не записан в протокол" + kept
                                   << false;
}

// The entry waits whole in the outbox and the student is told where. Where
// another try may get it in, the panel stays without answer controls, the
// countdown stopped, and "Готово" tries again.
void AttemptsTest::finishTheFileCannotTake() {
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, message);
    QFETCH(bool, tryAgain);
    const fs::path path = folder_->Save(TimedSample(), "class.test");
    ClientWindows w(1, DataHome());
    TForm1& f = w.form1;
    // Keeps the row with the held lock short: the finish gives up after 300 milliseconds.
    f.Attempt().SetLockGiveUpAfter(300ms);
    w.Open(path);
    QTest::mouseClick(f.RadioButtons[1], Qt::LeftButton);
    // The obstacle comes after the test is opened and answered, so it is the finish that meets it
    // and not the opening.
    const std::function<void()> undo = obstacle(path);
    // Read after the obstacle, because two of the rows rewrite the file themselves. The later
    // comparison then shows that the failed finish changed nothing.
    const std::vector<std::uint8_t> before = ReadWholeFile(path);

    QString said;
    {
        // In force only while the button is pressed; it ends before the checks and before the
        // undo.
        PermissionBitsBind bind;
        said = PressAndAnswer(*f.B3);
    }

    QVERIFY2(said.startsWith(message), qPrintable(said));
    // Checked before index 0 is used below: a failed QCOMPARE leaves the function, so an empty
    // list is never indexed.
    QCOMPARE(OutboxFiles().size(), std::size_t(1));
    QVERIFY2(said.contains(ToQString(OutboxFiles()[0])), qPrintable(said));
    const AttemptRecord kept = ReadOutboxFile(OutboxFiles()[0]);
    // Only the first question was answered, and its right answer is worth 5 points. The second
    // radio button is index 1 and is stored as option 2, counted from one.
    QCOMPARE(kept.Entry.Points, std::uint16_t(5));
    QCOMPARE(kept.Entry.Answers[0].Data[0], std::uint8_t(2));
    QVERIFY(ReadWholeFile(path) == before);
    // Once the outbox holds the entry the journal is no longer needed, and a leftover one would
    // offer the attempt again at the next opening.
    QVERIFY(!ReadJournal(path));
    QVERIFY(w.form2.isVisible());
    QVERIFY(!f.T1->isActive());
    QCOMPARE(f.P1->isVisible(), tryAgain);
    // The rows with a changed test or a full protocol end here, as their obstacle has no undo.
    if (!tryAgain)
        return;
    QVERIFY(f.RadioButtons.empty());
    QVERIFY(said.endsWith("Нажмите «Готово», чтобы попробовать записать результат ещё раз."));

    undo();
    // An empty text means that no box came. The retry moves the entry: the outbox must be empty
    // afterwards and the file must hold it once, not twice.
    QCOMPARE(PressAndAnswer(*f.B3), QString());
    QVERIFY(!f.P1->isVisible());
    QVERIFY(OutboxFiles().empty());
    const CTest onDisk = FileTest(path);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(onDisk.Protocol()[0].Answers[0].Data[0], std::uint8_t(2));
}

void AttemptsTest::aFileErrorWithNowhereToKeepTheEntry_data() {
    QTest::addColumn<bool>("keepsProtocol");
    // True where neither the test file nor the outbox can take the entry, which leaves the journal
    // as its last copy.
    QTest::addColumn<bool>("journalStays");
    // Its file keeps no entry, so there is nothing to keep.
    QTest::newRow("test without protocol") << false << false;
    QTest::newRow("outbox read-only") << true << true;
}

namespace {

// What the student is told: a file error for a test that keeps no protocol,
// and for one that does, that the result is kept nowhere and what to do.
QString NowhereMessage(bool keepsProtocol, const fs::path& test) {
    // The text is only the beginning of what the box says. It names the test file in the first
    // case and the outbox folder in the second.
    if (!keepsProtocol)
        return "Ошибка файла\n" + ToQString(test);
    return "Результат не сохранён: его не удалось записать ни в файл теста, ни на этом "
           "компьютере.\n" +
           ToQString(OutboxFolder());
}

} // namespace

// The file error is shown in the programs' error box; the panel stays without
// answer controls, the countdown stopped, and "Готово" tries again.
void AttemptsTest::aFileErrorWithNowhereToKeepTheEntry() {
    QFETCH(bool, keepsProtocol);
    QFETCH(bool, journalStays);
    CTest sample = TimedSample();
    sample.Options.KeepProtocol = keepsProtocol;
    const fs::path path = folder_->Save(sample, "class.test");
    ClientWindows w(1, DataHome());
    TForm1& f = w.form1;
    w.Open(path);
    QTest::mouseClick(f.RadioButtons[1], Qt::LeftButton);
    // Read-only in both rows, and only after opening. A test without a protocol reports the file
    // error too, although it has no entry to write.
    SetMode(path, 0444);
    // The folder must exist before its mode is set: chmod on a missing folder would fail
    // unnoticed, and the outbox would not be read-only.
    fs::create_directories(OutboxFolder());
    // For the test without a protocol the outbox stays writable, so its being empty afterwards
    // shows that nothing was put there, not that writing was refused.
    SetMode(OutboxFolder(), keepsProtocol ? 0555 : 0755);

    QString said;
    {
        PermissionBitsBind bind;
        said = PressAndAnswer(*f.B3);
    }

    QVERIFY2(said.startsWith(NowhereMessage(keepsProtocol, path)), qPrintable(said));
    if (keepsProtocol)
        QVERIFY2(said.endsWith("\nНет прав доступа\n\nНе закрывайте программу и покажите окно с "
                               "результатом учителю.\n\nНажмите «Готово», чтобы попробовать "
                               "записать результат ещё раз."),
                 qPrintable(said));
    QVERIFY(f.P1->isVisible());
    QVERIFY(f.RadioButtons.empty());
    QVERIFY(!f.T1->isActive());
    QVERIFY(w.form2.isVisible());
    QVERIFY(OutboxFiles().empty());
    QCOMPARE(ReadJournal(path).has_value(), journalStays);
    // With the entry saved nowhere, closing the window must ask first. Answering No makes close()
    // return false, and the window stays open for the retry below.
    if (keepsProtocol) {
        QString asked;
        DialogScript script;
        script.PressInBox(QMessageBox::No, &asked);
        QVERIFY(!f.close());
        QCOMPARE(asked,
                 QString("Результат попытки нигде не сохранён и будет потерян. Продолжить?"));
    }

    // Both obstacles are lifted before the retry, so the entry can go straight into the test file.
    SetMode(path, 0644);
    SetMode(OutboxFolder(), 0755);
    QCOMPARE(PressAndAnswer(*f.B3), QString());
    QVERIFY(!f.P1->isVisible());
    QCOMPARE(w.form2.M->toPlainText(), QString("points 5"));
    // The retry succeeds in both rows, but a test without a protocol still has no entries: the
    // success shows in the silent finish and the closed panel.
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(keepsProtocol ? 1 : 0));
    QVERIFY(!ReadJournal(path));
}

void AttemptsTest::anInterruptedAttemptGoesOn() {
    const fs::path path = folder_->Save(TimedSample(), "class.test");
    InterruptedAttempt(path, DataHome());
    QVERIFY(ReadJournal(path));

    // A second set of windows on the same data folder plays the program started again on the same
    // computer.
    ClientWindows w(1, DataHome());
    TForm1& f = w.form1;
    const QStringList said = OpenAnswering(w, path, QMessageBox::Yes);

    QCOMPARE(said[0], QString("Попытка прохождения этого теста не была завершена.\n"
                              "Продолжить её с того места, где она прервалась?\n"
                              "Осталось времени: 1:37\n\n"
                              "«Нет» начнёт тест заново, ответы прерванной попытки будут "
                              "удалены."));
    QCOMPARE(said[1], QString()); // no readiness prompt: the attempt goes on
    QVERIFY(f.P1->isVisible());
    QVERIFY(f.T1->isActive());
    QCOMPARE(f.Lt->text(), QString("1:37"));
    // Questions are counted from zero, so 1 is the second question, where the attempt broke off.
    QCOMPARE(f.Attempt().Current(), std::uint16_t(1));
    QVERIFY(f.Attempt().Entry().Answers[0].Done);
    QCOMPARE(f.CheckBoxes.size(), std::size_t(4));
    // These ticks were never confirmed by moving on, so they can come back only from what the
    // journal kept of the shown answer.
    QVERIFY(f.CheckBoxes[0]->isChecked() && f.CheckBoxes[2]->isChecked());
    QVERIFY(!f.CheckBoxes[1]->isChecked() && !f.CheckBoxes[3]->isChecked());

    // The restored ticks are not clicked again; moving on takes them as they stand, and the points
    // below prove it.
    QTest::mouseClick(f.B1, Qt::LeftButton);
    TypeInto(*f.AnswerEdit, "Москва");
    QCOMPARE(PressAndAnswer(*f.B3), QString());

    QVERIFY(!f.P1->isVisible());
    QCOMPARE(w.form2.M->toPlainText(), QString("points 12"));
    // Copied by value, because the test returned by FileTest is a temporary that is gone after
    // this statement.
    const PlpRec entry = FileTest(path).Protocol().at(0);
    QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(2));
    // Ticks are stored as bits: options 0 and 2 give 1 + 4 = 5, or 0b0101. The typed answer below
    // starts with 6, the number of letters in "Москва".
    QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(0b0101));
    QCOMPARE(entry.Answers[2].Data[0], std::uint8_t(6));
    QVERIFY(!ReadJournal(path));
}

void AttemptsTest::anInterruptedAttemptThatCannotGoOn_data() {
    QTest::addColumn<std::function<void(const fs::path&)>>("meanwhile");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    // The same question as for an attempt that can go on, with nothing changed meanwhile. Here it
    // is the answer No that leads to a fresh start.
    QTest::newRow("student starts anew")
        << std::function<void(const fs::path&)>([](const fs::path&) {}) << int(QMessageBox::No)
        << "Попытка прохождения этого теста не была завершена.\n";
    QTest::newRow("test changed") << std::function<void(const fs::path&)>([](const fs::path& test) {
        CTest changed = FileTest(test);
        // The questions stay as they were; a different formula alone is enough for the earlier
        // attempt to be refused.
        changed.Options.Formula = "@ \"changed\"";
        SaveTest(changed, test);
    }) << int(QMessageBox::Ok)
                                  << "Прерванную попытку прохождения этого теста продолжить "
                                     "нельзя: тест изменён после её начала. Тест начнётся заново.";
    QTest::newRow("journal unreadable")
        << std::function<void(const fs::path&)>([](const fs::path&) {
               // The journal is found by listing the folder and not by its name. The data folder
               // is new for each row, so only this attempt's journal can be there.
               for (const fs::directory_entry& journal : fs::directory_iterator(JournalFolder()))
                   WriteFileAtomically(journal.path(), {'{', '}'});
           })
        << int(QMessageBox::Ok)
        << "Прерванную попытку прохождения этого теста прочитать не удалось: тест начнётся "
           "заново.";
}

// The student is told, and a fresh attempt begins with the readiness prompt.
void AttemptsTest::anInterruptedAttemptThatCannotGoOn() {
    QFETCH(std::function<void(const fs::path&)>, meanwhile);
    QFETCH(int, answer);
    QFETCH(QString, message);
    const fs::path path = folder_->Save(TimedSample(), "class.test");
    InterruptedAttempt(path, DataHome());
    // Remembered before the row's change, since one row makes the journal unreadable and the Id
    // could not be read afterwards.
    const std::string interrupted = ReadJournal(path)->Id;
    meanwhile(path);

    ClientWindows w(1, DataHome());
    TForm1& f = w.form1;
    const QStringList said = OpenAnswering(w, path, answer);

    QVERIFY2(said[0].startsWith(message), qPrintable(said[0]));
    QCOMPARE(said[1], QString("Как будете готовы к тестированию нажмите ОК"));
    QVERIFY(f.P1->isVisible());
    QCOMPARE(f.Attempt().Current(), std::uint16_t(0));
    QVERIFY(std::none_of(f.Attempt().Entry().Answers.begin(), f.Attempt().Entry().Answers.end(),
                         [](const AnswerRec& a) { return a.Done; }));
    QVERIFY(f.RadioButtons.size() == 3 && !f.RadioButtons[1]->isChecked());
    // The new journal starts with the full time of the test, not with the 97 seconds left to the
    // old attempt, and its new Id shows that the old record was not carried on.
    QCOMPARE(ReadJournal(path)->SecondsLeft, f.Attempt().Test().Options.Seconds);
    QVERIFY(ReadJournal(path)->Id != interrupted);
}

void AttemptsTest::theProtocolWindowMergesTheOutbox() {
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest test = FileTest(path);
    AttemptRecord late;
    late.Kind = AttemptKind::Outbox;
    late.Id = NewAttemptId();
    late.TestPath = path;
    late.TestFingerprint = TestFingerprint(test);
    late.Entry = MakeEntry(test, Cp1251("Опоздавший"));
    // The points agree with what the answers earn, so the report of this merge has no line about
    // recalculated points.
    late.Entry.Points = ScoreAnswers(test, late.Entry).Points;
    AttemptRecord misfit = late;
    misfit.Id = NewAttemptId();
    // One answer fewer than the test has questions: the fingerprint still matches, yet the entry
    // cannot belong to this test.
    misfit.Entry.Answers.pop_back();
    const fs::path lateFile = KeepInOutbox(late), misfitFile = KeepInOutbox(misfit);
    const fs::path unreadable = OutboxFolder() / "damaged.attempt";
    WriteFileAtomically(unreadable, {'{'});
    ClientWindows w(1, DataHome());
    w.Open(path, false);
    {
        DialogScript script;
        script.PressInBox(QMessageBox::Ok);
        w.form1.N7Click(); // "Протокол пуст"
    }

    QString said;
    {
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &said);
        // One call takes three files with three different fates, and the counts in the report add
        // up to three: one added, one that does not fit, one unreadable.
        w.form3.MergeKeptEntries(
            {ToQString(lateFile), ToQString(misfitFile), ToQString(unreadable)});
    }
    QCOMPARE(said, QString("Добавлено в протокол: 1\nУже были в протоколе: 0\n"
                           "Не подходят к этому тесту: 1\nНе удалось прочитать: 1"));
    QCOMPARE(w.form3.SG->rowCount(), 1);
    QCOMPARE(w.form3.SG->item(0, 0)->text(), QString("Опоздавший"));

    {
        DialogScript script;
        // The same file is merged again, this time through the menu. The first merge left it in
        // the outbox, so it can be read, and it must be recognised and not added twice.
        script.ChooseFile(ToQString(lateFile)).PressInBox(QMessageBox::Ok, &said);
        w.form3.MergeOutbox->trigger();
    }
    QCOMPARE(said, QString("Добавлено в протокол: 0\nУже были в протоколе: 1\n"
                           "Не подходят к этому тесту: 0\nНе удалось прочитать: 0"));
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    // The test held by the main window must follow the file, or the program would go on with a
    // protocol that lacks the merged entry.
    QCOMPARE(w.form1.Attempt().Test().ProtocolCount(), std::uint16_t(1));
}

void AttemptsTest::aFinishedAttemptIsDeliveredOnce_data() {
    QTest::addColumn<bool>("inFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("killed after the file took the entry")
        << true << "Результат этой попытки уже записан в протокол теста.";
    // The empty text stands for no box at all: the entry is delivered without a word.
    QTest::newRow("killed before the file took it") << false << QString();
}

// A client killed while the finish wrote the file: opening the test again
// asks nothing, shows the result, and the file holds the entry once.
void AttemptsTest::aFinishedAttemptIsDeliveredOnce() {
    QFETCH(bool, inFile);
    QFETCH(QString, message);
    const fs::path path = folder_->Save(TimedSample(), "class.test");
    CTest test = FileTest(path);
    AttemptRecord finished;
    finished.Id = NewAttemptId();
    finished.TestPath = path;
    finished.TestFingerprint = TestFingerprint(test);
    finished.Entry = MakeEntry(test, "pupil");
    finished.Entry.Points = ScoreAnswers(test, finished.Entry).Points;
    // Together with the next line this is the journal of a finish that was cut off. The freshly
    // saved sample has no entries, hence zero equal ones before it; in the first row the file then
    // holds one, which is this attempt's own.
    finished.Finished = true;
    finished.SameEntriesBefore = 0;
    WriteJournal(finished);
    if (inFile)
        QCOMPARE(AddFileProtocolEntry(path, test, finished.Entry), ProtocolUpdate::Written);

    ClientWindows w(1, DataHome());
    const QStringList said = OpenAnswering(w, path, QMessageBox::Ok);

    QCOMPARE(said[0], message);
    QVERIFY(!w.form1.P1->isVisible());
    QVERIFY(w.form2.isVisible());
    // One entry in both rows, for opposite reasons: in the first the opening must not add it
    // again, in the second it must add it.
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    QVERIFY(!ReadJournal(path));
}

void AttemptsTest::mergingAttemptsOfAnotherVersionAsks_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Да") << true;
    QTest::newRow("Нет") << false;
}

// The points a kept file gives are not trusted: the merge grades the answers.
void AttemptsTest::mergingAttemptsOfAnotherVersionAsks() {
    QFETCH(bool, yes);
    const fs::path path = folder_->Save(MakeSampleTest(), "class.test");
    CTest test = FileTest(path);
    AttemptRecord other;
    other.Kind = AttemptKind::Outbox;
    other.Id = NewAttemptId();
    other.TestPath = path;
    // Differs from the fingerprint of the test, while the entry itself is built from this very
    // test. The answers therefore fit, and only the teacher's reply decides.
    other.TestFingerprint = std::string(64, 'a');
    other.Entry = MakeEntry(test, "other");
    // The largest 16-bit value, which the answers do not earn, so an accepted merge has to replace
    // it and say so.
    other.Entry.Points = 65535;
    const fs::path otherFile = KeepInOutbox(other);
    ClientWindows w(1, DataHome());
    w.Open(path, false);

    QString asked, said;
    {
        DialogScript script;
        script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked)
            .PressInBox(QMessageBox::Ok, &said);
        // After a refusal the protocol still has no entries, so one more box follows the report
        // and needs its own answer.
        if (!yes)
            script.PressInBox(QMessageBox::Ok); // "Протокол пуст"
        w.form3.MergeKeptEntries({ToQString(otherFile)});
    }
    QCOMPARE(asked, QString("Результатов, полученных на другой версии этого теста или на другом "
                            "тесте: 1. Добавить их в протокол?"));
    // An entry the teacher refuses is counted among those that do not fit the test, so the report
    // still accounts for the file.
    const QString added = yes ? "1\nУже были в протоколе: 0\nНе подходят к этому тесту: 0"
                              : "0\nУже были в протоколе: 0\nНе подходят к этому тесту: 1";
    QCOMPARE(said,
             "Добавлено в протокол: " + added + "\nНе удалось прочитать: 0" +
                 (yes ? "\nБаллы пересчитаны по ответам (в файле были другие): 1" : QString()));
    const CTest merged = FileTest(path);
    QCOMPARE(merged.ProtocolCount(), std::uint16_t(yes ? 1 : 0));
    if (yes)
        QCOMPARE(merged.Protocol()[0].Points, ScoreAnswers(test, other.Entry).Points);
}

// The clearing gives up with a word, and while it waits the windows live: the
// countdown of the session under way goes on.
void AttemptsTest::clearingWaitsForAHungClientWithTheCountdownRunning() {
    CTest sample = TimedSample();
    // Gives the clearing something to remove; the same entry must still be in the file after the
    // clearing gives up.
    sample.AddProtocolEntry(MakeEntry(sample, "earlier"));
    const fs::path path = folder_->Save(sample, "class.test");
    ClientWindows w(1, DataHome());
    TForm1& f = w.form1;
    // Longer than one second, so that the countdown has time for a tick while the clearing waits.
    // A wait of 300 milliseconds could end before the first one.
    f.Attempt().SetLockGiveUpAfter(1500ms);
    w.Open(path);
    f.N7Click();
    // Held to the end of the function, so the clearing cannot get the lock at any moment of its
    // wait.
    const std::optional<SharedFileLock> hungClient = SharedFileLock::Acquire(path, {});

    QString said;
    {
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &said);
        w.form3.N2Click();
    }

    QCOMPARE(said, QString("Файл теста слишком долго занят другой программой: протокол не очищен"));
    // Nothing here calls the countdown handler directly, so fewer than 100 seconds means that
    // events were still handled during the wait.
    QVERIFY(f.Attempt().SecondsLeft() < 100);
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    QVERIFY(w.form3.isVisible());
}

int main(int argc, char** argv) {
    // Created before the tests run, because Qt widgets need an application object. The main
    // function is written out since QTEST_MAIN would create a plain QApplication.
    Application application(argc, argv, QStringLiteral("Клиент тестирования"));
    AttemptsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_attempts.moc"
