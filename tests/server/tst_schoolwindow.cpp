// "Результаты школы…" in the server's window, on a school database of the test's own.

#include "server/PostgresClassStore.h"
#include "server/SchoolResultsWindow.h"
#include "tests/server/PostgresCluster.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Windows-1251: "Иванова Алёна", "Иванова А.", "Петров".
const std::string Alyona = "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0\xEB\xB8\xED\xE0";
const std::string AlyonaShort = "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.";
const std::string Petrov = "\xCF\xE5\xF2\xF0\xEE\xE2";

void Graded(ClassStore& store, std::int64_t classId, std::int64_t testId, const std::string& id,
            const std::string& user, std::uint16_t points, std::int64_t endedAt) {
    StoredAttempt attempt;
    attempt.Id = id;
    attempt.ClassId = classId;
    attempt.TestId = testId;
    attempt.TokenHash = QByteArray::fromStdString(id);
    attempt.User = user;
    store.AddAttempt(attempt);
    store.EndAttempt(id, StoredState::Finished, endedAt);
    StoredResult result;
    result.AttemptId = id;
    result.Points = points;
    result.MaxPoints = 10;
    result.Percent = points * 10u;
    store.AddResult(result);
}

// Each row as "pupil|points|attempts".
QStringList Rows(const QTableWidget& table) {
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.item(row, 1)->text() + '|' + table.item(row, 3)->text() + '|' +
                    table.item(row, 8)->text();
    return rows;
}

} // namespace

class SchoolWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resultsShownJoinedAndSaved();
    void unreachableDatabaseSaidInTheWindow();

private:
    PostgresCluster cluster_;
    SchoolAddress school_;
};

void SchoolWindowTest::initTestCase() {
    if (PostgresCluster::BinariesFolder().isEmpty())
        QSKIP("PostgreSQL is not installed (Debian: postgresql)");
    QString problem;
    QVERIFY2(cluster_.Start(problem), qPrintable(problem));
    school_ = cluster_.NewDatabase();
    PostgresClassStore store(school_, {"room", "pc"});
    StoredClass lesson;
    lesson.StartedAt = 1;
    lesson.SchoolClass = QStringLiteral("7 Б");
    const std::int64_t classId = store.AddClass(lesson);
    const std::int64_t testId = store.AddTest({0, classId, "/a.test", "алгебра.test", "a"});
    const std::int64_t day = QDateTime(QDate(2026, 10, 1), QTime(9, 0)).toMSecsSinceEpoch();
    Graded(store, classId, testId, "a1", Alyona, 5, day);
    Graded(store, classId, testId, "a2", AlyonaShort, 9, day + 86400000);
    Graded(store, classId, testId, "a3", Petrov, 7, day);
}

void SchoolWindowTest::resultsShownJoinedAndSaved() {
    SchoolResultsWindow window(school_);
    window.show();
    window.ClassFilter->setText(QStringLiteral(" 7 б"));
    window.ShowButton->click();
    QTRY_VERIFY(!window.Busy());
    QCOMPARE(Rows(*window.Results),
             (QStringList{"Иванова А.|9|1", "Иванова Алёна|5|1", "Петров|7|1"}));

    // The teacher joins the two spellings: the upper row's pupil stays.
    window.Results->selectRow(0);
    window.Results->selectionModel()->select(window.Results->model()->index(1, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    DialogScript script;
    script.PressInBox(QMessageBox::Yes);
    window.JoinClick();
    QTRY_VERIFY(!window.Busy());
    QVERIFY(script.Done());
    QCOMPARE(Rows(*window.Results), (QStringList{"Иванова А.|9|2", "Петров|7|1"}));
    // Either spelling finds the joined pupil.
    window.PupilFilter->setText(QStringLiteral("иванова алена"));
    window.ShowButton->click();
    QTRY_VERIFY(!window.Busy());
    QCOMPARE(Rows(*window.Results), QStringList{"Иванова А.|9|2"});

    window.PupilFilter->clear();
    window.FromBox->setChecked(true);
    window.FromDate->setDate(QDate(2026, 10, 2));
    window.ShowButton->click();
    QTRY_VERIFY(!window.Busy());
    QCOMPARE(Rows(*window.Results), QStringList{"Иванова А.|9|1"});

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("результаты.csv"));
    QVERIFY(window.SaveCsv(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(saved.readAll());
    QVERIFY2(csv.contains(QStringLiteral("\r\n7 Б,Иванова А.,алгебра.test,9,10,90,")),
             qPrintable(csv));
}

void SchoolWindowTest::unreachableDatabaseSaidInTheWindow() {
    SchoolAddress away = school_;
    away.Database = QStringLiteral("no_such_database");
    SchoolResultsWindow window(away);
    window.ShowButton->click();
    QTRY_VERIFY(!window.Busy());
    QVERIFY(window.Notice->text().startsWith(QStringLiteral("База данных школы недоступна")));
    QCOMPARE(window.Results->rowCount(), 0);
}

QTEST_MAIN(SchoolWindowTest)
#include "tst_schoolwindow.moc"
