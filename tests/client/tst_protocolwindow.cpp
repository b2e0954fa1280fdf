/*
 * Exercises the window that lists a test's stored results: what it shows, how an entry is graded
 * again, how rows are resized, and how the protocol is exported, summed up and cleared. A case
 * builds a sample test, saves it in its own folder, opens it through ClientWindows and brings the
 * window up with ShowProtocol before calling its commands. Results are read from the widgets and,
 * where the file matters, from the file itself through EntriesInFile. A prompt holds up the
 * command that raises it, so the DialogScript with the answers has to be set up before the command
 * is called.
 */
#include "common/FileIO.h"
#include "common/ui/Password.h"
#include "platform/Win1251.h"
#include "protocol/WaitingEntries.h"
#include "reports/StatisticsWindow.h"
#include "tests/client/ClientTestData.h"
#include "tests/client/ClientWindows.h"
#include "tests/support/DialogScript.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// The sample test with entries "a", "b" and "c"; each stores 100 points
// while its answers are worth 5 (the right one-choice answer only).
CTest TestWithEntries(int count) {
    CTest test = MakeSampleTest();
    for (int i = 0; i < count; ++i) {
        // Users are named by counting up from 'a', so row i of the grid can be told by its letter;
        // this holds for counts up to 26.
        PlpRec entry = MakeEntry(test, std::string(1, char('a' + i)));
        // Stored points differ on purpose from what the answers earn: a check that sees 100 reads
        // the stored value, one that sees 5 a fresh grading.
        entry.Points = 100;
        // A one-choice answer is stored as the option's index plus one, so 2 is the second option;
        // in the several-choices byte below, 0 means no box is checked.
        SetAnswerByte(entry, 0, 2);
        SetAnswerByte(entry, 1, 0);
        test.AddProtocolEntry(entry);
    }
    return test;
}

// Loads the file afresh, so the count is what reached the disk and not what the open window holds
// in memory.
std::uint16_t EntriesInFile(const fs::path& path) {
    return FileTest(path).ProtocolCount();
}

} // namespace

// Qt Test runs the private slots as test cases; a slot ending in _data fills a table, and the slot
// it is named after runs once for each row.
class ProtocolWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void emptyProtocolIsReported();
    void entriesAreListed();
    void entriesWaitingBesideTheFileAreListed();
    void gradeIsRecomputedForTheTopSelectedRow_data();
    void gradeIsRecomputedForTheTopSelectedRow();
    void rowOfAnEntryNoLongerThereDoesNothing();
    void rowHeightsCanBeChanged_data();
    void rowHeightsCanBeChanged();
    void statisticsOfTheWholeProtocol();
    void protocolAsAWorkbook();
    void clearingWithoutPassword();
    void clearingBehindThePassword_data();
    void clearingBehindThePassword();
    void exitWhileThePasswordIsAwaitedCancelsIt();
    void countdownRunsOutWhileThePasswordIsAwaited();

private:
    // Shows the protocol window through the main window's menu command.
    QString ShowProtocol(ClientWindows& w);

    // Replaced by init() before each case and each data row. The ClientWindows of a case is a
    // local, so it is gone before its folder is.
    std::unique_ptr<TestFolder> folder_;
};

void ProtocolWindowTest::init() {
    folder_ = std::make_unique<TestFolder>();
}

QString ProtocolWindowTest::ShowProtocol(ClientWindows& w) {
    // Stays empty when no message box comes up, so callers compare with QString() to check that
    // the protocol opened without a message. The script's step is then left unused, and for that
    // reason Done() is not checked here.
    QString said;
    DialogScript script;
    script.PressInBox(QMessageBox::Ok, &said);
    w.form1.N7Click();
    return said;
}

void ProtocolWindowTest::emptyProtocolIsReported() {
    ClientWindows w;
    w.Open(folder_->Save(TestWithEntries(0)), false);

    QCOMPARE(ShowProtocol(w), QString("Протокол пуст"));
    QVERIFY(w.form3.isVisible());
    // With no entries the window still opens, but its grid is hidden.
    QVERIFY(!w.form3.SG->isVisible());
}

void ProtocolWindowTest::entriesAreListed() {
    ClientWindows w;
    w.Open(folder_->Save(TestWithEntries(3)), false);

    QCOMPARE(ShowProtocol(w), QString());
    QTableWidget& grid = *w.form3.SG;
    QVERIFY(grid.isVisible());
    QCOMPARE(grid.horizontalHeaderItem(0)->text(), QString("Данные тестируемых"));
    QCOMPARE(grid.horizontalHeaderItem(1)->text(), QString("Баллы"));
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.item(1, 0)->text(), QString("b"));
    // The list shows the stored points; grading anew would give 5 here.
    QCOMPARE(grid.item(1, 1)->text(), QString("100"));
    QCOMPARE(w.form3.windowTitle(), QString("Протокол Теста"));
}

// A pupil whose client stopped while the file was held: the entry waits
// beside the file, and the window shows it after the file's entries.
void ProtocolWindowTest::entriesWaitingBesideTheFileAreListed() {
    ClientWindows w;
    const fs::path path = folder_->Save(TestWithEntries(1));
    w.Open(path, false);
    AttemptRecord waiting;
    waiting.Id = NewAttemptId();
    waiting.TestPath = path;
    // The waiting record is made out for exactly this test: its path, the fingerprint of the test
    // as opened, and an entry built from the same questions.
    waiting.TestFingerprint = TestFingerprint(w.form1.Attempt().Test());
    waiting.Entry = MakeEntry(w.form1.Attempt().Test(), "late");
    waiting.Entry.Points = 7;
    LeaveWaiting(path, waiting);

    QCOMPARE(ShowProtocol(w), QString());
    QTableWidget& grid = *w.form3.SG;
    QCOMPARE(grid.rowCount(), 2);
    // The note after the name marks the entry as not yet in the file. Its 7 points come from the
    // record, so the second row cannot be mistaken for "a" with 100.
    QCOMPARE(grid.item(1, 0)->text(), QString("late (ожидает записи в файл теста)"));
    QCOMPARE(grid.item(1, 1)->text(), QString("7"));
}

void ProtocolWindowTest::gradeIsRecomputedForTheTopSelectedRow_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QString>("grade");
    // With several rows selected the topmost one counts: rows 1 to 2 give the grade of "b", rows 0
    // to 2 that of "a".
    QTest::newRow("the two lower rows") << 1 << 2 << "points 9";
    QTest::newRow("every row") << 0 << 2 << "points 5";
    QTest::newRow("the bottom row") << 2 << 2 << "points 4";
}

// Each entry grades differently: "a" 5, "b" 9, "c" 4.
void ProtocolWindowTest::gradeIsRecomputedForTheTopSelectedRow() {
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QString, grade);
    CTest test = TestWithEntries(1);
    PlpRec entry;
    test.GetProtocolEntry(0, entry);
    entry.User = "b";
    SetAnswerByte(entry, 1, 0b0101); // both right several choices: 4 more
    test.AddProtocolEntry(entry);
    // The same record is changed again, so "c" keeps the 4 points of the several-choices answer
    // from "b" and loses the 5 of the first: 9 - 5 = 4.
    entry.User = "c";
    SetAnswerByte(entry, 0, 1); // the wrong one choice: 5 less
    test.AddProtocolEntry(entry);
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);
    // This line must be gone afterwards: the result text is compared whole, so a grade merely
    // added below it would fail.
    w.form2.AddLine("earlier result");

    w.form3.SG->setRangeSelected(QTableWidgetSelectionRange(top, 0, bottom, 1), true);
    w.form3.N1Click();

    QVERIFY(w.form2.isVisible());
    QCOMPARE(w.form2.M->toPlainText(), grade);
    // Grading again is for display: neither the points in the grid nor the number of entries in
    // the file changes.
    QCOMPARE(w.form3.SG->item(top, 1)->text(), QString("100"));
    QCOMPARE(EntriesInFile(path), std::uint16_t(3));
}

// The window keeps the rows of the test it was shown for.
void ProtocolWindowTest::rowOfAnEntryNoLongerThereDoesNothing() {
    ClientWindows w;
    w.Open(folder_->Save(TestWithEntries(3), "three.test"), false);
    ShowProtocol(w);
    w.Open(folder_->Save(TestWithEntries(1), "one.test"), false);

    // The grid still has three rows while the test now open has one entry, with index 0. Row 2
    // therefore points past the end, and the command has to notice that before it reads the entry.
    w.form3.SG->selectRow(2);
    w.form3.N1Click();

    QVERIFY(!w.form2.isVisible());
    QVERIFY(w.form2.M->toPlainText().isEmpty());
}

void ProtocolWindowTest::rowHeightsCanBeChanged_data() {
    QTest::addColumn<int>("from"); // pixels below the line under the first row
    QTest::addColumn<int>("by");
    QTest::addColumn<bool>("sized");
    QTest::newRow("the line, down") << 0 << 25 << true;
    // Pressed 2 pixels above the line and released 10 above it, the row shrinks by 8: the distance
    // dragged counts, not where the pointer ends up.
    QTest::newRow("just above the line, up") << -2 << -8 << true;
    QTest::newRow("just below the line, down") << 2 << 10 << true;
    QTest::newRow("inside the row") << -12 << 25 << false;
}

// The line under a row is dragged to a new place; elsewhere a drag selects.
void ProtocolWindowTest::rowHeightsCanBeChanged() {
    QFETCH(int, from);
    QFETCH(int, by);
    QFETCH(bool, sized);
    ClientWindows w;
    w.Open(folder_->Save(TestWithEntries(3)), false);
    ShowProtocol(w);
    QTableWidget& grid = *w.form3.SG;
    const int height = grid.rowHeight(0);
    // The last data row presses 12 pixels above the line. A height over 24 keeps that point more
    // than 12 pixels from the row's top edge too, so it is well inside the row.
    QVERIFY(height > 24);
    // The first row starts at the top of the viewport, so its height is also the y of the line
    // under it.
    const QPoint start(100, height + from);

    // The events go to the viewport, the widget in which a Qt item view receives the mouse, and
    // the positions are in its coordinates.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(grid.viewport(), start + QPoint(0, by));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, start + QPoint(0, by));

    QCOMPARE(grid.rowHeight(0), sized ? height + by : height);
    QCOMPARE(grid.rowHeight(1), height);
    // A drag that sizes a row must not select cells as well, and one that selects must leave the
    // heights alone.
    QCOMPARE(grid.selectedRanges().isEmpty(), sized);
}

// Beside "Посмотреть оценку": the statistics of every entry, graded anew, for the test open now.
void ProtocolWindowTest::statisticsOfTheWholeProtocol() {
    const fs::path path = folder_->Save(TestWithEntries(3), "class.test");
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);
    const QList<QAction*> items = w.form3.PopupMenu1->actions();
    // indexOf gives -1 for an item that is not in the menu, so a missing StatisticsItem cannot
    // pass: the right side is at least 0.
    QCOMPARE(items.indexOf(w.form3.StatisticsItem), items.indexOf(w.form3.N1) + 1);
    QCOMPARE(w.form3.StatisticsItem->text(), QString("Статистика"));

    w.form3.StatisticsItem->trigger();

    StatisticsWindow& statistics = *w.form3.Statistics;
    QVERIFY(statistics.isVisible());
    // The title takes the file's name without its extension: "class.test" becomes «class».
    QCOMPARE(statistics.windowTitle(), QString("Статистика теста «class»"));
    QCOMPARE(statistics.Questions->rowCount(), 3);
    // Each entry earns 5, whatever its stored 100.
    QVERIFY(statistics.Figures->text().contains(
        QString("Средний балл:&nbsp;</td><td align=\"right\"><b>5,00</b>")));
    QCOMPARE(EntriesInFile(path), std::uint16_t(3));
}

// Beside "Статистика": the protocol as an Excel workbook (a zip file); a file that cannot be
// written is a file error, which the program's error box shows.
void ProtocolWindowTest::protocolAsAWorkbook() {
    const fs::path path = folder_->Save(TestWithEntries(3), "class.test");
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);
    const QList<QAction*> items = w.form3.PopupMenu1->actions();
    QCOMPARE(items.indexOf(w.form3.SaveExcel), items.indexOf(w.form3.StatisticsItem) + 1);
    QCOMPARE(w.form3.SaveExcel->text(), QString("Сохранить в Excel…"));

    const QString workbook = QString::fromStdString(folder_->Path("class.xlsx").string());
    w.form3.SaveProtocolWorkbook(workbook);
    QFile file(workbook);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A zip file begins with the letters PK, enough to tell that a workbook was written and not an
    // empty file.
    QCOMPARE(file.read(2), QByteArray("PK"));
    // The path runs through class.xlsx as if it were a folder. Nothing can be created below a
    // regular file, so writing fails whatever rights the user has.
    QVERIFY_THROWS_EXCEPTION(FileError, w.form3.SaveProtocolWorkbook(workbook + "/in/a/file"));
}

void ProtocolWindowTest::clearingWithoutPassword() {
    const fs::path path = folder_->Save(TestWithEntries(2));
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);

    // The test has no editing password, so the clearing goes ahead without a prompt and no script
    // is needed.
    w.form3.N2Click();

    QVERIFY(!w.form3.isVisible());
    QCOMPARE(EntriesInFile(path), std::uint16_t(0));
    QCOMPARE(ShowProtocol(w), QString("Протокол пуст"));
}

void ProtocolWindowTest::clearingBehindThePassword_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    // The right password is typed here, so it is the Cancel button alone that prevents the
    // clearing.
    QTest::newRow("cancelled") << false << "Секрет"
                               << "" << false;
    // Differs from the password just in the case of its first letter: the comparison is
    // case-sensitive.
    QTest::newRow("wrong") << true << "секрет"
                           << "Пароль введен не верно!!!" << false;
    QTest::newRow("right") << true << "Секрет"
                           << "" << true;
}

void ProtocolWindowTest::clearingBehindThePassword() {
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    CTest test = TestWithEntries(2);
    test.Options.EditPassword = fromUi("Секрет");
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);
    // PasswordDlg is one dialog shared by the whole program, so text from an earlier prompt could
    // still be in it. The prompt has to come up empty.
    PasswordDlg->E->setText("typed the time before");

    // Must differ from the empty text expected below, or a prompt that never appeared would go
    // unnoticed.
    QString boxBefore = "not asked";
    QString said;
    {
        DialogScript script;
        script.OnShown(*PasswordDlg, [&](TPasswordDlg*) {
            boxBefore = PasswordDlg->E->text();
            PasswordDlg->E->setText(typed);
            (accept ? PasswordDlg->OKBtn : PasswordDlg->CancelBtn)->click();
        });
        // The step is added just for the row that expects a message; on the others it would stay
        // unused and Done() would be false.
        if (!message.isEmpty())
            script.PressInBox(QMessageBox::Ok, &said);
        w.form3.N2Click();
        QVERIFY(script.Done());
    }

    QCOMPARE(boxBefore, QString());
    QCOMPARE(said, message);
    QCOMPARE(EntriesInFile(path), std::uint16_t(cleared ? 0 : 2));
    QCOMPARE(w.form3.isVisible(), !cleared);
    // The test held in memory has to agree with the file, cleared or not.
    QCOMPARE(w.form1.Attempt().Test().ProtocolCount(), std::uint16_t(cleared ? 0 : 2));
}

void ProtocolWindowTest::exitWhileThePasswordIsAwaitedCancelsIt() {
    CTest test = TestWithEntries(1);
    test.Options.EditPassword = "pass";
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    w.Open(path, false);
    ShowProtocol(w);
    {
        DialogScript script;
        script.OnShown(*PasswordDlg, [&](TPasswordDlg*) {
            // With the right password already typed, the clearing would go through if leaving the
            // program counted as accepting the prompt.
            PasswordDlg->E->setText("pass");
            w.form1.N4Click();
        });
        w.form3.N2Click();
    }
    QVERIFY(!PasswordDlg->isVisible());
    QVERIFY(!w.form1.isVisible());
    QCOMPARE(EntriesInFile(path), std::uint16_t(1));
}

// The session under way is finished underneath the prompt; the clearing
// cancelled afterwards leaves its entry in the file.
void ProtocolWindowTest::countdownRunsOutWhileThePasswordIsAwaited() {
    CTest test = TestWithEntries(1);
    test.Options.EditPassword = "pass";
    test.Options.TimeMode = TimeForTest;
    test.Options.Seconds = 2;
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    TForm1& f = w.form1;
    HurryCountdown(f);
    w.Open(path);
    ShowProtocol(w);
    {
        DialogScript script;
        // Cancel is clicked once the question panel has gone while the prompt is still up, which
        // proves that the session finished underneath it.
        script.When([&] { return PasswordDlg->isVisible() && !f.P1->isVisible(); },
                    [] { PasswordDlg->CancelBtn->click(); });
        w.form3.N2Click();
        QVERIFY(script.Done());
    }

    QVERIFY(!f.T1->isActive());
    QVERIFY(w.form2.isVisible());
    QCOMPARE(w.form2.M->toPlainText(), QString("points 0"));
    // One entry was there from the start and the finished session added another. Nothing was
    // answered in it, hence "points 0".
    QCOMPARE(EntriesInFile(path), std::uint16_t(2));
    QVERIFY(w.form3.isVisible());
}

// QTEST_MAIN supplies main() with the QApplication that widgets need. The .moc file is included
// because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(ProtocolWindowTest)
#include "tst_protocolwindow.moc"
