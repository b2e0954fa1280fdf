// The teacher's window with a real server behind it and pupils that join it.

#include "classroom/ClassApi.h"
#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "server/ServerWindow.h"
#include "tests/client/ClientTestData.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/IconCheck.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

namespace {

QString Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class ServerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void classStartedWatchedAndEnded();
    void stoppedClassGoesOnInTheWindow();
    void pupilAllowedToGoOnElsewhere();

private:
    ServerSettings Settings(const QTemporaryDir& data) const {
        ServerSettings settings;
        settings.DataFolder = data.filePath("server").toStdString();
        settings.Host = "127.0.0.1";
        settings.Port = port_;
        settings.Announce = false;
        return settings;
    }

    TestFolder folder_;
    std::uint16_t port_ = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
};

void ServerWindowTest::classStartedWatchedAndEnded() {
    QTemporaryDir data;
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "window.test");
    ServerWindow window(Settings(data));
    window.show();
    QVERIFY(!window.StartButton->isEnabled());

    DialogScript script;
    script.ChooseFile(QString::fromStdString(path.string()));
    window.OpenTestsClick();
    QCOMPARE(window.Tests->count(), 1);
    QVERIFY(window.StartButton->isEnabled());
    window.StartButton->click();
    QVERIFY(!window.StartButton->isEnabled());
    QVERIFY(window.EndButton->isEnabled());
    QVERIFY(window.AddressLabel->text().contains(QString::number(port_)));
    const QString code = window.CodeLabel->text().section(QLatin1Char(' '), -1);
    QVERIFY(ParseClassCode(code.toStdString()));

    ClassConnection pupil;
    QVERIFY(pupil.SetServer(QStringLiteral("127.0.0.1:%1").arg(port_), code));
    const ClassOutcome<JoinedAttempt> joined =
        Await<JoinedAttempt>([&](ClassConnection::JoinDone done) {
            pupil.Join(std::int32_t(1), Cp1251("Иванов Иван"), "pc-07", std::move(done));
        });
    QVERIFY2(joined, qPrintable(joined.Problem.Message));
    AnswerData first;
    SetChosenOption(first, 1);
    QVERIFY(Await<AnswerStored>(
        [&](ClassConnection::AnswerDone done) { pupil.SendAnswer(0, first, std::move(done)); }));

    // The row appears and follows the pupil within a second or so.
    QTRY_COMPARE_WITH_TIMEOUT(window.Pupils->rowCount(), 1, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(Cell(*window.Pupils, 0, 4), QString("1"), 3000);
    QCOMPARE(Cell(*window.Pupils, 0, 0), QString("Иванов Иван"));
    QCOMPARE(Cell(*window.Pupils, 0, 1), QString("pc-07"));
    QCOMPARE(Cell(*window.Pupils, 0, 2), QString("window.test"));
    QCOMPARE(Cell(*window.Pupils, 0, 6), QString("работает"));

    QString asked;
    script.PressInBox(QMessageBox::Yes, &asked);
    window.EndButton->click();
    QVERIFY(asked.contains("Завершить тестирование класса?"));
    QTRY_COMPARE_WITH_TIMEOUT(Cell(*window.Pupils, 0, 6), QString("прервано"), 3000);
    QCOMPARE(Cell(*window.Pupils, 0, 7), QStringLiteral("0 из 12"));
    QVERIFY(!window.EndButton->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(FileTest(path).ProtocolCount(), std::uint16_t(1), 20000);
    QVERIFY(script.Done());
}

void ServerWindowTest::stoppedClassGoesOnInTheWindow() {
    QTemporaryDir data;
    const std::filesystem::path path = folder_.Save(MakeSampleTest(), "again.test");
    QString code;
    {
        ServerWindow window(Settings(data));
        window.AddTests({QString::fromStdString(path.string())});
        window.StartClick();
        code = window.CodeLabel->text();
        QVERIFY(!code.isEmpty());
        DialogScript script;
        script.PressInBox(QMessageBox::Yes);
        window.close();
    }
    // Opened again, the window goes on with the class by itself.
    ServerWindow window(Settings(data));
    QCOMPARE(window.Tests->count(), 1);
    QCOMPARE(window.CodeLabel->text(), code);
    QVERIFY(window.EndButton->isEnabled());
    QVERIFY(window.Notice->text().contains(QStringLiteral("Класс продолжен")));
    QVERIFY(IsProgramIcon(window.windowIcon(), "test-server"));
}

void ServerWindowTest::pupilAllowedToGoOnElsewhere() {
    QTemporaryDir data;
    ServerWindow window(Settings(data));
    window.AddTests({QString::fromStdString(folder_.Save(MakeSampleTest(), "move.test").string())});
    window.StartClick();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port_);
    const QString code = window.CodeLabel->text().section(QLatin1Char(' '), -1);
    ClassConnection dead;
    QVERIFY(dead.SetServer(address, code));
    const JoinedAttempt first = Join(dead, "Иванов Иван", "pc-07");
    QVERIFY(Answer(dead, 0, RightAnswer(first.Plan[0])));
    QTRY_COMPARE_WITH_TIMEOUT(Cell(*window.Pupils, 0, 4), QString("1"), 3000);
    QVERIFY(!window.AllowMove->isEnabled());

    // The teacher chooses the pupil's row and allows it, from its context menu.
    window.Pupils->setCurrentCell(0, 0);
    QVERIFY(window.AllowMove->isEnabled());
    QVERIFY(window.Pupils->actions().contains(window.AllowMove));
    window.AllowMove->trigger();
    QCOMPARE(Cell(*window.Pupils, 0, 6), QString("переходит на другой компьютер"));
    QVERIFY(window.Notice->text().contains("Иванов Иван"));
    QVERIFY(window.AllowMoveButton->isChecked());

    ClassConnection spare;
    QVERIFY(spare.SetServer(address, code));
    const JoinedAttempt moved = Join(spare, "Иванов Иван", "pc-12");
    QVERIFY(moved.Continued);
    QCOMPARE(moved.Answers.size(), std::size_t(1));
    QTRY_COMPARE_WITH_TIMEOUT(Cell(*window.Pupils, 0, 1), QString("pc-12"), 3000);
    QCOMPARE(window.Pupils->rowCount(), 1);
    QCOMPARE(Cell(*window.Pupils, 0, 6), QString("работает"));
    QVERIFY(!window.AllowMoveButton->isChecked());
    DialogScript script;
    script.PressInBox(QMessageBox::Yes);
    window.close();
}

QTEST_MAIN(ServerWindowTest)
#include "tst_serverwindow.moc"
