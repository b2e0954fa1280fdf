// "Подключиться к классу…" against a real class's server: wrong entries said
// in Russian, the class's tests listed and one chosen.

#include "client/ConnectToClass.h"
#include "tests/classroom/KeyCheck.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/DialogScript.h"

#include <mutex>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

// Drives the connection dialog against one class server that every case shares. The setup starts
// it with two test files and records each body its callback receives, and the cases then go
// through the dialog as a pupil would: entries refused, a test chosen and joined, the dialog
// cancelled. The cleanup must come last, because it searches the bodies gathered over all the
// cases for the tests' answer key.
class ConnectToClassTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongEntriesSaid_data();
    void wrongEntriesSaid();
    void testsListedAndChosen();
    void cancelledGivesNothing();
    void cleanupTestCase();

private:
    TestFolder folder_;
    // Ended by hand in the cleanup. Left to the destructor it would outlive `mutex_` and `sent_`,
    // which are declared after it and which its callback uses.
    std::unique_ptr<RunningClass> server_;
    // Guards `sent_`, which the server's callback fills while the cases run.
    std::mutex mutex_;
    std::vector<std::string> sent_;
};

void ConnectToClassTest::initTestCase() {
    CTest second = MakeSampleTest();
    // The time limit is the only difference between the two tests, so it shows which one was
    // listed and joined: 900 seconds reads as 15:00 in the list and comes back as 900 from the
    // join.
    second.Options.TimeMode = TimeForTest;
    second.Options.Seconds = 900;
    server_ = std::make_unique<RunningClass>(
        std::vector<std::filesystem::path>{folder_.Save(MakeSampleTest(), "first.test"),
                                           folder_.Save(second, "second.test")},
        [this](int, const std::string&, const std::string& body) {
            std::lock_guard lock(mutex_);
            sent_.push_back(body);
        });
}

void ConnectToClassTest::wrongEntriesSaid_data() {
    QTest::addColumn<QString>("address"); // %SERVER%: the class's; %NOBODY%: a port nobody hears
    // %CODE%: the class's; %SECRET%: the server's pin with another class's secret
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("said");

    QTest::newRow("no address") << ""
                                << "%CODE%"
                                << "Адрес сервера указан неверно";
    QTest::newRow("an address with a path") << "127.0.0.1:7443/api"
                                            << "%CODE%"
                                            << "Адрес сервера указан неверно";
    QTest::newRow("a code too short") << "%SERVER%"
                                      << "7K3M-QX9D"
                                      << "Код класса указан неверно";
    QTest::newRow("a wrong class code") << "%SERVER%"
                                        << "%SECRET%"
                                        << "Неверный код класса.";
    // Long enough to be read as a code, unlike the short one above. It differs from the "%SECRET%"
    // row, where the pin is right and only the secret is wrong.
    QTest::newRow("another server's code") << "%SERVER%"
                                           << "0000-0000-0000-0000"
                                           << "Сервер по этому адресу не тот";
    QTest::newRow("nobody there") << "%NOBODY%"
                                  << "%CODE%"
                                  << "Нет связи с сервером тестирования по адресу 127.0.0.1:";
}

void ConnectToClassTest::wrongEntriesSaid() {
    QFETCH(QString, address);
    QFETCH(QString, code);
    QFETCH(QString, said);
    // Port 0 lets the system pick a free port. The probe closes as the lambda returns, so nothing
    // listens there when the dialog tries it.
    const std::uint16_t nobody = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    address.replace("%SERVER%", server_->Address())
        .replace("%NOBODY%", QStringLiteral("127.0.0.1:%1").arg(nobody));
    std::optional<ClassCode> other = ParseClassCode(server_->Code().toStdString());
    // Flipping the lowest bit gives a secret that can't equal the real one (6 becomes 7, 7 becomes
    // 6), while the pin stays the server's.
    other->Secret ^= 1;
    code.replace("%CODE%", server_->Code())
        .replace("%SECRET%", QString::fromStdString(FormatClassCode(*other)));

    ConnectToClassDialog dialog;
    dialog.show();
    dialog.Address->setEditText(address);
    dialog.Code->setText(code);
    QString text;
    DialogScript script;
    // Set up before the click, since a message box may open while the click is still being
    // handled.
    script.PressInBox(QMessageBox::Ok, &text);
    dialog.OkButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    QVERIFY2(text.contains(said), qPrintable(text));
    // The pupil stays where they can put it right.
    QCOMPARE(dialog.Steps->currentIndex(), 0);
    QVERIFY(dialog.OkButton->isEnabled());
    QVERIFY(dialog.isVisible());
}

void ConnectToClassTest::testsListedAndChosen() {
    QStringList listed;
    DialogScript script;
    script.OnModal<ConnectToClassDialog>([&](ConnectToClassDialog* dialog) {
        dialog->Address->setEditText(server_->Address());
        // As read out: in any case, without the dashes.
        dialog->Code->setText(server_->Code().toLower().remove('-'));
        dialog->OkButton->click();
    });
    // Both steps are the same dialog class, so the second handler also waits for page 1; otherwise
    // it could act on the address page, before there is a list.
    script.OnModal<ConnectToClassDialog>(
        [&](ConnectToClassDialog* dialog) {
            for (int i = 0; i < dialog->Tests->count(); ++i)
                listed << dialog->Tests->item(i)->text();
            dialog->Tests->setCurrentRow(1);
            dialog->OkButton->click();
        },
        [] {
            auto* dialog = qobject_cast<ConnectToClassDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->Steps->currentIndex() == 1;
        });
    // Blocks until the dialog closes, so both handlers have to be in place by now.
    std::optional<ClassChoice> choice = ConnectToClass(nullptr);
    QVERIFY(script.Done());
    QCOMPARE(listed, QStringList({"first.test (вопросов: 3, без ограничения времени)",
                                  "second.test (вопросов: 3, время на тест 15:00)"}));
    QVERIFY(choice);
    QCOMPARE(choice->Test.Name, QString("second.test"));
    QCOMPARE(choice->Connection->Address(), server_->Address());
    QCOMPARE(choice->Connection->Code(), server_->Code());
    // The connection is the class's: the pupil joins the test chosen with it.
    const ClassOutcome<JoinedAttempt> joined =
        Await<JoinedAttempt>([&](ClassConnection::JoinDone done) {
            choice->Connection->Join(choice->Test.Id, "Ivanov", "pc-07", std::move(done));
        });
    QVERIFY2(joined, qPrintable(joined.Problem.Message));
    QCOMPARE(joined.Value->SecondsLeft, std::optional<std::uint32_t>(900));
}

void ConnectToClassTest::cancelledGivesNothing() {
    DialogScript script;
    script.OnModal<ConnectToClassDialog>([](ConnectToClassDialog* dialog) {
        // Filled in first, so that cancelling is shown to drop an entry already begun.
        dialog->Address->setEditText("127.0.0.1");
        dialog->CancelButton->click();
    });
    QVERIFY(!ConnectToClass(nullptr));
    QVERIFY(script.Done());
}

void ConnectToClassTest::cleanupTestCase() {
    // Stopped first: a reply under way waits for the recorder's lock.
    server_.reset();
    // One sample serves for both files, as the second changes only the time options and keeps the
    // same questions and key.
    const CTest test = MakeSampleTest();
    std::lock_guard lock(mutex_);
    // With nothing recorded the loop below would pass without having checked a single body.
    QVERIFY(!sent_.empty());
    for (const std::string& body : sent_) {
        const QStringList leaks = KeyLeaks(test, QByteArray::fromStdString(body));
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(", ")));
    }
}

QTEST_MAIN(ConnectToClassTest)
#include "tst_connecttoclass.moc"
