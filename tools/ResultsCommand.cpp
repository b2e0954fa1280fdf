// test-tool results: pupils' results across the school, from the school's database.

#include "school/SchoolAddress.h"
#include "school/SchoolResults.h"
#include "school/SchoolResultsTable.h"
#include "tools/Command.h"
#include "tools/JsonWriter.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

#include <algorithm>

#include <QSqlDatabase>

namespace {

// Answers one query against the school's database and prints the rows found as a padded table, CSV
// or JSON. RunResults checks the options first, so a usage error is reported before any connection
// is opened. It then reads all rows into memory, drops the named Qt connection and only after that
// either throws the saved failure or writes output. The three output forms take the same vector of
// results, so the choice of form does not affect what is read.
constexpr char Usage[] =
    "Usage: test-tool results --database URL [--class C] [--pupil NAME] [--test T]\n"
    "                         [--from DATE] [--to DATE] [--csv | --json]\n";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// An option that was not given yields nullopt, which leaves that end of the range open to the
// filter. A value that was given must be a real date: 2024-02-30 has the right shape but parses to
// an invalid QDate and ends in a usage error that repeats the option and its value.
std::optional<QDate> DateOption(const Arguments& arguments, const std::string& name) {
    const std::optional<std::string> value = arguments.Value(name);
    if (!value)
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(*value), Qt::ISODate);
    if (!date.isValid())
        throw UsageError("results: " + name + " " + *value + ": a date as YYYY-MM-DD expected");
    return date;
}

// Each result becomes one object on a line of its own inside the "Results" array. With no results
// the array is still written, empty, so a script finds the same shape either way.
std::string Json(const std::vector<SchoolResult>& results) {
    JsonWriter json;
    json.BeginObject();
    json.Key("Results");
    json.BeginArray();
    for (const SchoolResult& result : results) {
        json.BeginObject(JsonWriter::Layout::OneLine);
        json.StringMember("Class", Utf8(result.SchoolClass));
        json.StringMember("Pupil", Utf8(result.Pupil));
        json.StringMember("Test", Utf8(result.Test));
        json.IntegerMember("Points", result.Points);
        json.IntegerMember("MaxPoints", result.MaxPoints);
        json.IntegerMember("Percent", result.Percent);
        json.StringMember("Result", Utf8(result.Result));
        // Qt's ISODate form leaves the offset out for a date held as local time. Converting to a
        // fixed offset equal to the date's own keeps the clock reading and makes the offset appear
        // in the text.
        json.StringMember("Ended",
                          Utf8(result.EndedAt.toOffsetFromUtc(result.EndedAt.offsetFromUtc())
                                   .toString(Qt::ISODate)));
        json.IntegerMember("Attempts", result.Attempts);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Take();
}

// Columns as wide as their longest cell, counted in characters.
std::string Text(const std::vector<SchoolResult>& results) {
    // The cells are converted to QString before measuring because size() then counts UTF-16 units:
    // a Cyrillic letter counts as one, where its UTF-8 form would count as two bytes and push the
    // columns apart.
    std::vector<std::vector<QString>> rows;
    rows.reserve(results.size() + 1);
    std::vector<QString> header;
    for (const std::string& title : ResultsHeader())
        header.push_back(QString::fromStdString(title));
    rows.push_back(header);
    for (const SchoolResult& result : results) {
        std::vector<QString> row;
        for (const std::string& cell : ResultCells(result))
            row.push_back(QString::fromStdString(cell));
        rows.push_back(std::move(row));
    }
    // There is one width per header title, and the loop below indexes it by cell, so ResultCells
    // must not give more cells than ResultsHeader has titles. The header is among the rows
    // measured, so a title wider than its data still fits.
    std::vector<qsizetype> widths(ResultsHeader().size(), 0);
    for (const std::vector<QString>& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    QString text;
    for (const std::vector<QString>& row : rows) {
        QString line;
        // Every cell but the last is padded to its column's width plus two spaces: a widest cell
        // of 6 makes a column of 8. The last cell stays as it is, so lines carry no padding at the
        // end.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        text += line + QLatin1Char('\n');
    }
    return text.toStdString();
}

void RunResults(const Arguments& arguments, ToolStreams& streams) {
    if (arguments.Has("--csv") && arguments.Has("--json"))
        throw UsageError("results: --csv or --json, not both");
    const std::optional<std::string> url = arguments.Value("--database");
    if (!url)
        throw UsageError("results: --database URL missing (see: test-tool results --help)");
    QString problem;
    // ParseSchoolAddress reports through two channels: an empty optional means the URL was
    // refused, and problem then holds the reason shown to the user.
    const std::optional<SchoolAddress> address =
        ParseSchoolAddress(QString::fromStdString(*url), problem);
    if (!address)
        throw UsageError("results: " + problem.toStdString());
    ResultsFilter filter;
    // A filter left out and one given as an empty string both arrive as an empty QString, so
    // ReadSchoolResults cannot tell them apart.
    filter.SchoolClass = QString::fromStdString(arguments.Value("--class").value_or(""));
    filter.Pupil = QString::fromStdString(arguments.Value("--pupil").value_or(""));
    filter.Test = QString::fromStdString(arguments.Value("--test").value_or(""));
    filter.From = DateOption(arguments, "--from");
    filter.To = DateOption(arguments, "--to");

    // Qt keeps connections in a registry under this name, so the same name has to serve for
    // opening, for the check and for the removal below.
    const QString connection = QStringLiteral("results");
    std::vector<SchoolResult> results;
    std::string failure;
    // Failures are only noted here as text, not passed on, because the connection must be removed
    // first. The QSqlDatabase handle lives inside this block on purpose: Qt requires that no
    // handle to a connection is left when removeDatabase is called.
    try {
        QSqlDatabase db = OpenSchoolDatabase(*address, connection);
        try {
            results = ReadSchoolResults(db, filter);
        } catch (const SchoolDatabaseError& error) {
            failure = error.what();
        }
    } catch (const SchoolDatabaseError& error) {
        failure = error.what();
    }
    // Opening may fail before or after the connection is registered, so its presence is checked
    // rather than assumed.
    if (QSqlDatabase::contains(connection))
        QSqlDatabase::removeDatabase(connection);
    // The message names the database through the parsed address's Text() and not through the
    // argument as typed.
    if (!failure.empty())
        throw ToolError(ExitStatus::FileSystemError,
                        "results: " + Utf8(address->Text()) + ": " + failure);
    if (arguments.Has("--csv"))
        WriteOutput(streams.Out, ResultsCsv(results));
    else if (arguments.Has("--json"))
        WriteOutput(streams.Out, Json(results));
    else
        WriteOutput(streams.Out, Text(results));
}

} // namespace

// The flag beside each option tells whether a value follows it: those marked true are read with
// Value, the two marked false with Has. The empty braces after the name mean that no positional
// argument is taken.
Command ResultsCommand() {
    return {
        {"results",
         {},
         {{"--database", true},
          {"--class", true},
          {"--pupil", true},
          {"--test", true},
          {"--from", true},
          {"--to", true},
          {"--csv", false},
          {"--json", false}}},
        "pupils' results across the school, from its database",
        std::string(Usage) +
            "\nReads the school's PostgreSQL database that test-server --database fills, and\n"
            "prints a row for each pupil and test: the school's class, the pupil, the test,\n"
            "points, maximum, percentage, what the grading formula said and the date of the\n"
            "pupil's last graded attempt at that test, and how many graded attempts there were.\n"
            "Rows go by class, pupil and test.\n\n"
            "A pupil is known by the class and the name typed in \"Пользователь\", compared\n"
            "without case, with spaces at the ends dropped, every run of spaces taken as one,\n"
            "and \"ё\" read as \"е\"; --class, --pupil and --test (a test file's name, with or\n"
            "without .test) compare the same way. --from and --to (YYYY-MM-DD, both days\n"
            "counted) choose the days, in this computer's time zone, the attempts ended on.\n\n"
            "URL: postgresql://USER@HOST[:PORT]/DB[?service=NAME&sslmode=...]. It takes no\n"
            "password: libpq reads ~/.pgpass (or PGPASSFILE) and service files, as PostgreSQL's\n"
            "own tools do (docs/school-database.md).\n\n"
            "  (none)   a table for reading\n"
            "  --csv    the same rows for a spreadsheet (UTF-8 with a byte-order mark)\n"
            "  --json   {\"Results\": [{\"Class\", \"Pupil\", \"Test\", \"Points\", "
            "\"MaxPoints\",\n"
            "           \"Percent\", \"Result\", \"Ended\" (ISO 8601 with the offset), "
            "\"Attempts\"}]}\n\n"
            "Exit status 2 for a bad URL (one with a password in it too), 3 when the database\n"
            "cannot be reached or holds no results yet.\n",
        RunResults,
    };
}
