// A pupil takes a class's test in the client's window against a real class's
// server: the answers and the finish reach it through a stopped server and a
// killed client, and an attempt that moved on says so.

#include "client/ConnectToClass.h"
#include "common/Cp1251Literal.h"
#include "grading/GradeSession.h"
#include "platform/Win1251.h"
#include "protocol/AttemptStore.h"
#include "tests/client/ClientTestData.h"
#include "tests/client/ClientWindows.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/DialogScript.h"

#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

constexpr int NetworkWait = 30000;

// Joins the class's first test through "Подключиться к классу…"; `user` is
// typed into the "Пользователь" box the join asks for when none was given.
void JoinThroughWindow(TForm1& form, const RunningClass& server, const QString& user = {}) {
    form.show();
    DialogScript script;
    script.OnModal<ConnectToClassDialog>([&](ConnectToClassDialog* dialog) {
        dialog->Address->setEditText(server.Address());
        dialog->Code->setText(server.Code());
        dialog->OkButton->click();
    });
    script.OnModal<ConnectToClassDialog>(
        [](ConnectToClassDialog* dialog) {
            dialog->Tests->setCurrentRow(0);
            dialog->OkButton->click();
        },
        [] {
            auto* dialog = qobject_cast<ConnectToClassDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->Steps->currentIndex() == 1;
        });
    if (!user.isEmpty())
        script.EnterText(user);
    script.PressInBox(QMessageBox::Ok); // ready
    form.N8Click();
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), NetworkWait);
    QTRY_VERIFY(form.P1->isVisible());
}

// Answers the question shown as a pupil would, and returns the answer.
AnswerData GiveAnswer(TForm1& form) {
    if (!form.RadioButtons.empty())
        form.RadioButtons[0]->click();
    else if (!form.CheckBoxes.empty())
        form.CheckBoxes[1]->click();
    else if (form.AnswerEdit)
        TypeInto(*form.AnswerEdit, QStringLiteral("  Москва "));
    return form.ShownAnswer(true);
}

// Answers and goes on; returns the place answered.
std::uint16_t AnswerAndGoOn(TForm1& form, std::map<std::uint16_t, AnswerData>& given) {
    const std::uint16_t place = form.Attempt().Current();
    given[place] = GiveAnswer(form);
    form.B1Click();
    return place;
}

std::uint16_t ServerAnswered(RunningClass& server) {
    const std::vector<PupilRow> pupils = server.Server().Pupils();
    return pupils.empty() ? 0 : pupils[0].Answered;
}

struct Lines : ResultOutput {
    void Clear() override { text.clear(); }
    void AddLine(const std::string& line) override { text << toUi(line); }
    void Show() override {}
    QStringList text;
};

// The teacher's test file holds the attempt once, with the answers given, and
// the result window shows what grading it there gives.
void CheckGraded(const std::filesystem::path& path,
                 const std::map<std::uint16_t, AnswerData>& given, const TForm2& result,
                 const char* user) {
    QTRY_COMPARE_WITH_TIMEOUT(FileTest(path).ProtocolCount(), std::uint16_t(1), NetworkWait);
    const CTest file = FileTest(path);
    PlpRec entry = file.Protocol()[0];
    QCOMPARE(entry.User, Cp1251(user));
    QCOMPARE(entry.Answers.size(), given.size());
    for (const auto& [place, answer] : given)
        QVERIFY2(entry.Answers[place].Data == answer, qPrintable(QString::number(place)));
    Lines graded;
    GradeSession(file, entry, graded);
    QTRY_VERIFY_WITH_TIMEOUT(result.isVisible(), NetworkWait);
    QCOMPARE(result.M->toPlainText(), graded.text.join('\n'));
}

// Every file under `folder`, relative to it.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

} // namespace

class ClassAttemptTest : public QObject {
    Q_OBJECT

private slots:
    void wholeAttemptThroughTheWindow();
    void serverStoppedWhileAnswering();
    void clientKilledAndStartedAgain();
    void movedAttemptSaysWhy();

private:
    TestFolder folder_;
};

void ClassAttemptTest::wholeAttemptThroughTheWindow() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "whole.test");
    RunningClass server({path});
    ClientWindows windows;
    JoinThroughWindow(windows.form1, server, QStringLiteral("Иванов Иван"));

    // The window has the paper only: no mark, no points, no formula.
    const CTest& shown = windows.form1.Attempt().Test();
    QVERIFY(shown.Options.Formula.empty());
    for (const TestRec& question : shown.Questions())
        for (const OTBRec& option : question.Answers)
            QVERIFY(!option.Correct && option.Points == 0);
    QVERIFY(!windows.form1.TestLoaded); // no protocol of it here

    std::map<std::uint16_t, AnswerData> given;
    AnswerAndGoOn(windows.form1, given);
    AnswerAndGoOn(windows.form1, given);
    // Sent as the pupil moves on; the teacher sees where they are.
    QTRY_COMPARE_WITH_TIMEOUT(ServerAnswered(server), std::uint16_t(2), NetworkWait);
    for (const QString& file : FilesUnder(windows.ownDataHome.path()))
        QVERIFY2(file.contains("/journal/class-"), qPrintable(file));
    given[windows.form1.Attempt().Current()] = GiveAnswer(windows.form1);
    windows.form1.B3Click();
    QVERIFY(!windows.form1.P1->isVisible());

    CheckGraded(path, given, windows.form2, "Иванов Иван");
    QCOMPARE(FilesUnder(windows.ownDataHome.path()), QStringList());
}

void ClassAttemptTest::serverStoppedWhileAnswering() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "stopped.test");
    RunningClass server({path});
    ClientWindows windows;
    windows.form1.Attempt().SetUser(Cp1251("Петров"));
    JoinThroughWindow(windows.form1, server);

    std::map<std::uint16_t, AnswerData> given;
    AnswerAndGoOn(windows.form1, given);
    QTRY_COMPARE_WITH_TIMEOUT(ServerAnswered(server), std::uint16_t(1), NetworkWait);
    server.Stop();
    // The pupil works on and finishes; the window says the answers wait.
    AnswerAndGoOn(windows.form1, given);
    QTRY_VERIFY_WITH_TIMEOUT(windows.form1.windowTitle().contains("нет связи"), NetworkWait);
    given[windows.form1.Attempt().Current()] = GiveAnswer(windows.form1);
    windows.form1.B3Click();
    QVERIFY(!windows.form1.P1->isVisible());
    std::optional<AttemptRecord> kept = ReadClassJournal();
    QVERIFY(kept && kept->Finished);

    server.Start();
    CheckGraded(path, given, windows.form2, "Петров");
    QVERIFY(!windows.form1.windowTitle().contains("нет связи"));
    QVERIFY(!ReadClassJournal());
}

void ClassAttemptTest::clientKilledAndStartedAgain() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "killed.test");
    RunningClass server({path});
    QTemporaryDir home;
    std::map<std::uint16_t, AnswerData> given;
    {
        ClientWindows first(1, home.path());
        first.form1.Attempt().SetUser(Cp1251("Сидорова"));
        JoinThroughWindow(first.form1, server);
        AnswerAndGoOn(first.form1, given);
        QTRY_COMPARE_WITH_TIMEOUT(ServerAnswered(server), std::uint16_t(1), NetworkWait);
        // The second answer never reaches the server before the client dies.
        server.Stop();
        AnswerAndGoOn(first.form1, given);
        QTRY_VERIFY_WITH_TIMEOUT(first.form1.windowTitle().contains("нет связи"), NetworkWait);
    }
    server.Start();

    ClientWindows second(2, home.path());
    second.form1.show();
    QString asked;
    DialogScript script;
    script.PressInBox(QMessageBox::Yes, &asked);
    second.form1.OfferClassAttempt();
    QVERIFY(script.Done());
    QVERIFY2(asked.contains("не была завершена") && asked.contains("killed.test"),
             qPrintable(asked));
    QTRY_VERIFY_WITH_TIMEOUT(second.form1.P1->isVisible(), NetworkWait);
    // On at the question after the two answered, the missing answer resent.
    QCOMPARE(second.form1.Attempt().Current(), std::uint16_t(2));
    QTRY_COMPARE_WITH_TIMEOUT(ServerAnswered(server), std::uint16_t(2), NetworkWait);
    given[2] = GiveAnswer(second.form1);
    second.form1.B3Click();
    CheckGraded(path, given, second.form2, "Сидорова");
}

void ClassAttemptTest::movedAttemptSaysWhy() {
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "moved.test");
    RunningClass server({path});
    ClientWindows old;
    old.form1.Attempt().SetUser(Cp1251("Козлов"));
    JoinThroughWindow(old.form1, server);
    std::map<std::uint16_t, AnswerData> given;
    AnswerAndGoOn(old.form1, given);
    QTRY_COMPARE_WITH_TIMEOUT(ServerAnswered(server), std::uint16_t(1), NetworkWait);

    QVERIFY(server.Server().AllowMove(server.Server().Pupils()[0].AttemptId, true));
    ClientWindows spare(2);
    spare.form1.Attempt().SetUser(Cp1251("козлов "));
    JoinThroughWindow(spare.form1, server);
    // The answer given on the old computer is there, final.
    QVERIFY(spare.form1.Attempt().Entry().Answers[0].Done);
    QCOMPARE(spare.form1.Attempt().Current(), std::uint16_t(1));

    QString said;
    DialogScript script;
    script.PressInBox(QMessageBox::Ok, &said);
    AnswerAndGoOn(old.form1, given);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), NetworkWait);
    QCOMPARE(said, QString("Тестирование продолжено на другом компьютере."));
    QVERIFY(!old.form1.P1->isVisible());
}

QTEST_MAIN(ClassAttemptTest)
#include "tst_classattempt.moc"
