// Pupils' results across classrooms and tests, read from the school database.

#include "school/SchoolResults.h"

#include "school/PupilNames.h"
#include "school/SchoolAddress.h"
#include "school/SchoolSchema.h"

#include <limits>
#include <memory>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The last graded attempt of each pupil at each test, and how many there were. A test is known
// by its name, whichever lesson served it.
// The spellings a teacher joined count as the one they were joined to.
const char* const ResultsSql =
    "WITH graded AS (SELECT classes.class_key, classes.school_class, attempts.pupil,"
    " COALESCE(pupil_names.same_as, attempts.pupil_key) AS pupil_key, tests.test_key,"
    " tests.name, results.points, results.max_points, results.percent, results.result_text,"
    " attempts.ended_at"
    " FROM results"
    " JOIN attempts ON attempts.id = results.attempt_id"
    " JOIN classes ON classes.server = attempts.server AND classes.id = attempts.class_id"
    " JOIN tests ON tests.server = attempts.server AND tests.id = attempts.test_id"
    " LEFT JOIN pupil_names ON pupil_names.class_key = classes.class_key"
    " AND pupil_names.pupil_key = attempts.pupil_key"
    " WHERE (? = '' OR classes.class_key = ?) AND (? = '' OR tests.test_key = ?)"
    " AND attempts.ended_at >= ? AND attempts.ended_at < ?)"
    " SELECT DISTINCT ON (class_key, pupil_key, test_key) school_class, pupil, name, points,"
    " max_points, percent, result_text, ended_at,"
    " count(*) OVER (PARTITION BY class_key, pupil_key, test_key), class_key, pupil_key"
    " FROM graded WHERE (? = '' OR pupil_key = ? OR pupil_key IN (SELECT same_as FROM"
    " pupil_names WHERE pupil_names.pupil_key = ?))"
    " ORDER BY class_key, pupil_key, test_key, ended_at DESC";

// The start of the local day in milliseconds since the epoch, the unit of attempts.ended_at.
// startOfDay also copes with days on which a clock change skips midnight.
qint64 StartOf(const QDate& day) {
    return day.startOfDay().toMSecsSinceEpoch();
}

} // namespace

// Fills the nine marks of ResultsSql by position: class twice, test twice, the two ends of the
// time range, pupil three times. A mark added to or moved in the SQL needs the same change in the
// binding order here.
std::vector<SchoolResult> ReadSchoolResults(QSqlDatabase& db, const ResultsFilter& filter) {
    CheckSchoolSchema(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(ResultsSql)))
        throw SchoolDatabaseError(query.lastError().text().toStdString());
    // The filters go through the same key functions as the stored names, so case and spacing don't
    // matter, and a filter of spaces alone becomes empty and leaves nothing out.
    const QString classKey = NameKey(filter.SchoolClass);
    const QString pupilKey = NameKey(filter.Pupil);
    const QString testKey = TestKey(filter.Test);
    const auto bind = [&](const QString& key, int times) {
        // A null QString would be bound as NULL, and NULL = '' is not true in SQL: an unset filter
        // would then match no row instead of all of them.
        for (int i = 0; i < times; ++i)
            query.addBindValue(key.isNull() ? QStringLiteral("") : key);
    };
    bind(classKey, 2);
    bind(testKey, 2);
    query.addBindValue(filter.From ? StartOf(*filter.From) : qint64(0));
    // The upper end is exclusive, so the last day is counted whole: To = 5 March reads up to, but
    // not including, the start of 6 March.
    query.addBindValue(filter.To ? StartOf(filter.To->addDays(1))
                                 : std::numeric_limits<qint64>::max());
    // The third mark looks the key up among the joined spellings, so a search by such a spelling
    // finds the pupil it stands for.
    bind(pupilKey, 3);
    if (!query.exec())
        throw SchoolDatabaseError(query.lastError().text().toStdString());
    std::vector<SchoolResult> results;
    while (query.next()) {
        SchoolResult result;
        // The numbers are places in the outer SELECT of ResultsSql, not in the order of the fields
        // here.
        result.Test = query.value(2).toString();
        result.SchoolClass = query.value(0).toString().simplified();
        result.Pupil = query.value(1).toString();
        result.Points = query.value(3).toUInt();
        result.MaxPoints = query.value(4).toUInt();
        result.Percent = query.value(5).toUInt();
        result.Result = query.value(6).toString();
        result.EndedAt = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong());
        // The window count is taken before DISTINCT ON drops the older attempts: three graded
        // attempts in the chosen days give one row with 3 here. Attempts outside those days are
        // not counted.
        result.Attempts = query.value(8).toUInt();
        result.ClassKey = query.value(9).toString();
        result.PupilKey = query.value(10).toString();
        results.push_back(std::move(result));
    }
    return results;
}

// Keeps pupil_names flat: same_as names the final pupil, never another joined spelling, because
// ResultsSql follows one step only. With A joined to B, joining B into C turns A to C and adds B
// to C. The keys are used as given, so they must already be in NameKey's form.
void JoinPupils(QSqlDatabase& db, const QString& classKey, const QString& from,
                const QString& into) {
    const auto prepared = [&](const QString& sql, const QStringList& values) {
        auto query = std::make_unique<QSqlQuery>(db);
        if (!query->prepare(sql))
            throw SchoolDatabaseError(query->lastError().text().toStdString());
        for (const QString& value : values)
            query->addBindValue(value);
        if (!query->exec())
            throw SchoolDatabaseError(query->lastError().text().toStdString());
        return query;
    };
    // Done before the transaction begins, so a failure here has nothing to roll back.
    CheckSchoolSchema(db);
    if (!db.transaction())
        throw SchoolDatabaseError(db.lastError().text().toStdString());
    try {
        // A spelling joined already stands for the pupil it was joined to.
        QString target = into;
        // With B joined to A, joining C into B must store C to A.
        const auto joined = prepared(
            QStringLiteral("SELECT same_as FROM pupil_names WHERE class_key = ? AND pupil_key = ?"),
            {classKey, into});
        if (joined->next())
            target = joined->value(0).toString();
        // Equal when `into` already stands for `from`, or is the same key. Writing then would make
        // a pupil a joined spelling of itself, so the transaction ends without a change.
        if (target != from) {
            prepared(QStringLiteral(
                         "UPDATE pupil_names SET same_as = ? WHERE class_key = ? AND same_as = ?"),
                     {target, classKey, from});
            // `from` may have been joined to someone else before; its row is then turned to the
            // new pupil.
            prepared(QStringLiteral("INSERT INTO pupil_names (class_key, pupil_key, same_as) "
                                    "VALUES (?, ?, ?) ON CONFLICT (class_key, pupil_key) DO "
                                    "UPDATE SET same_as = EXCLUDED.same_as"),
                     {classKey, from, target});
        }
        // Inside the try block, so a failed commit is rolled back like a failed statement.
        if (!db.commit())
            throw SchoolDatabaseError(db.lastError().text().toStdString());
    } catch (const SchoolDatabaseError&) {
        db.rollback();
        throw;
    }
}
