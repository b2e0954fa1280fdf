#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Which results to read; an empty text and a missing date leave that out.
struct ResultsFilter {
    QString SchoolClass;
    QString Pupil;
    QString Test;              // its name, with or without ".test"
    std::optional<QDate> From; // the local days the attempts ended on, both counted
    std::optional<QDate> To;
};

// One pupil's result in one test: their last graded attempt at it.
struct SchoolResult {
    QString SchoolClass; // as typed for that attempt's lesson
    QString Pupil;       // as typed for that attempt
    QString Test;
    std::uint32_t Points = 0;
    std::uint32_t MaxPoints = 0;
    std::uint32_t Percent = 0;
    QString Result; // what the grading formula said
    QDateTime EndedAt;
    std::uint32_t Attempts = 0; // graded attempts of the pupil at the test
    // Who the pupil is: the keys of the class and of the pupil (the one joined to, if any).
    QString ClassKey;
    QString PupilKey;
};

// The school database's results, a row per pupil and test, ordered by class, pupil and test
// (as NameKey knows them); throws SchoolDatabaseError.
std::vector<SchoolResult> ReadSchoolResults(QSqlDatabase& db, const ResultsFilter& filter);

// From now on the pupil `from` of the class is the pupil `into`, and so is every spelling that
// was joined to `from`; throws SchoolDatabaseError. Needs a role that may write (the servers').
void JoinPupils(QSqlDatabase& db, const QString& classKey, const QString& from,
                const QString& into);
