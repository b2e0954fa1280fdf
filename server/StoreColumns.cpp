// The model's values as the stores' columns hold them.

#include "server/StoreColumns.h"

#include <QSqlQuery>
#include <QtEndian>

QByteArray Blob(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray NotNull(const QByteArray& bytes) {
    return bytes.isNull() ? QByteArray("") : bytes;
}

QString NotNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray PlanBlob(const std::vector<std::uint16_t>& plan) {
    QByteArray blob(qsizetype(plan.size() * 2), '\0');
    for (std::size_t i = 0; i < plan.size(); ++i)
        qToLittleEndian(plan[i], blob.data() + 2 * i);
    return blob;
}

std::vector<std::uint16_t> PlanOf(const QByteArray& blob) {
    std::vector<std::uint16_t> plan(std::size_t(blob.size() / 2));
    for (std::size_t i = 0; i < plan.size(); ++i)
        plan[i] = qFromLittleEndian<std::uint16_t>(blob.constData() + 2 * i);
    return plan;
}

QByteArray LinesBlob(const std::vector<std::string>& lines) {
    QByteArray blob;
    for (const std::string& line : lines) {
        char size[4];
        qToLittleEndian(quint32(line.size()), size);
        blob.append(size, 4);
        blob.append(line.data(), qsizetype(line.size()));
    }
    return blob;
}

std::vector<std::string> LinesOf(const QByteArray& blob) {
    std::vector<std::string> lines;
    qsizetype at = 0;
    while (at + 4 <= blob.size()) {
        const auto size = qsizetype(qFromLittleEndian<quint32>(blob.constData() + at));
        at += 4;
        if (size > blob.size() - at)
            throw StoreError("a result's lines are damaged");
        lines.emplace_back(blob.constData() + at, std::size_t(size));
        at += size;
    }
    return lines;
}

QVariant OptionalNumber(const std::optional<std::int64_t>& number) {
    return number ? QVariant(qint64(*number)) : QVariant(QMetaType(QMetaType::LongLong));
}

std::optional<std::int64_t> NumberOrNothing(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

StoredAttempt AttemptFrom(const QSqlQuery& query) {
    StoredAttempt attempt;
    attempt.Id = query.value(0).toString().toStdString();
    attempt.ClassId = query.value(1).toLongLong();
    attempt.TestId = query.value(2).toLongLong();
    attempt.TokenHash = query.value(3).toByteArray();
    attempt.User = query.value(4).toByteArray().toStdString();
    attempt.Computer = query.value(5).toString();
    attempt.Plan = PlanOf(query.value(6).toByteArray());
    attempt.StartedAt = query.value(7).toLongLong();
    attempt.Deadline = NumberOrNothing(query.value(8));
    attempt.State = StoredState(query.value(9).toInt());
    attempt.EndedAt = NumberOrNothing(query.value(10));
    attempt.UserKey = query.value(11).toString().toStdString();
    attempt.MoveAllowed = query.value(12).toInt() != 0;
    attempt.JoinedAs = query.value(13).toString().toStdString();
    return attempt;
}

StoredResult ResultFrom(const QSqlQuery& query) {
    StoredResult result;
    result.AttemptId = query.value(0).toString().toStdString();
    result.Points = std::uint16_t(query.value(1).toUInt());
    result.MaxPoints = query.value(2).toUInt();
    result.Percent = query.value(3).toUInt();
    result.Lines = LinesOf(query.value(4).toByteArray());
    if (!query.value(5).isNull())
        result.SameBefore = std::uint16_t(query.value(5).toUInt());
    result.Fate = EntryFate(query.value(6).toInt());
    result.FateNote = query.value(7).toString();
    return result;
}
