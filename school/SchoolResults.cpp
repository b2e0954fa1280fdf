// Pupils' results across classrooms and tests, read from the school database.

#include "school/SchoolResults.h"

#include "school/PupilNames.h"
#include "school/SchoolAddress.h"
#include "school/SchoolSchema.h"

#include <limits>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The last graded attempt of each pupil at each test, and how many there were. A test is known
// by its name, whichever lesson served it.
const char* const ResultsSql =
    "SELECT DISTINCT ON (classes.class_key, attempts.pupil_key, tests.test_key)"
    " classes.school_class, attempts.pupil, tests.name, results.points, results.max_points,"
    " results.percent, results.result_text, attempts.ended_at,"
    " count(*) OVER (PARTITION BY classes.class_key, attempts.pupil_key, tests.test_key)"
    " FROM results"
    " JOIN attempts ON attempts.id = results.attempt_id"
    " JOIN classes ON classes.server = attempts.server AND classes.id = attempts.class_id"
    " JOIN tests ON tests.server = attempts.server AND tests.id = attempts.test_id"
    " WHERE (? = '' OR classes.class_key = ?) AND (? = '' OR attempts.pupil_key = ?)"
    " AND (? = '' OR tests.test_key = ?)"
    " AND attempts.ended_at >= ? AND attempts.ended_at < ?"
    " ORDER BY classes.class_key, attempts.pupil_key, tests.test_key, attempts.ended_at DESC";

qint64 StartOf(const QDate& day) {
    return day.startOfDay().toMSecsSinceEpoch();
}

} // namespace

std::vector<SchoolResult> ReadSchoolResults(QSqlDatabase& db, const ResultsFilter& filter) {
    CheckSchoolSchema(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(ResultsSql)))
        throw SchoolDatabaseError(query.lastError().text().toStdString());
    const QString classKey = NameKey(filter.SchoolClass);
    const QString pupilKey = NameKey(filter.Pupil);
    const QString testKey = TestKey(filter.Test);
    for (const QString& key : {classKey, pupilKey, testKey}) {
        query.addBindValue(key.isNull() ? QStringLiteral("") : key);
        query.addBindValue(key.isNull() ? QStringLiteral("") : key);
    }
    query.addBindValue(filter.From ? StartOf(*filter.From) : qint64(0));
    query.addBindValue(filter.To ? StartOf(filter.To->addDays(1))
                                 : std::numeric_limits<qint64>::max());
    if (!query.exec())
        throw SchoolDatabaseError(query.lastError().text().toStdString());
    std::vector<SchoolResult> results;
    while (query.next()) {
        SchoolResult result;
        result.Test = query.value(2).toString();
        result.SchoolClass = query.value(0).toString().simplified();
        result.Pupil = query.value(1).toString();
        result.Points = query.value(3).toUInt();
        result.MaxPoints = query.value(4).toUInt();
        result.Percent = query.value(5).toUInt();
        result.Result = query.value(6).toString();
        result.EndedAt = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong());
        result.Attempts = query.value(8).toUInt();
        results.push_back(std::move(result));
    }
    return results;
}
