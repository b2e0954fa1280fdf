#pragma once

#include "server/ClassStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSqlQuery;

// How the stores put the model's values into columns and read them back; the same in every
// database, so that a store's rows copy into another's unchanged.

QByteArray Blob(const std::string& bytes);
// An empty value as an empty blob or text, never a null.
QByteArray NotNull(const QByteArray& bytes);
QString NotNull(const QString& text);

// Each place's question, two bytes each, little-endian.
QByteArray PlanBlob(const std::vector<std::uint16_t>& plan);
std::vector<std::uint16_t> PlanOf(const QByteArray& blob);

// Each line: its length in four bytes, then its bytes. Throws StoreError for a damaged blob.
QByteArray LinesBlob(const std::vector<std::string>& lines);
std::vector<std::string> LinesOf(const QByteArray& blob);

QVariant OptionalNumber(const std::optional<std::int64_t>& number);
std::optional<std::int64_t> NumberOrNothing(const QVariant& value);

// A row of "id, class_id, test_id, token_hash, user, computer, plan, started_at, deadline,
// state, ended_at, user_key, move_allowed, joined_as".
StoredAttempt AttemptFrom(const QSqlQuery& query);
// A row of "attempt_id, points, max_points, percent, lines, same_before, fate, fate_note".
StoredResult ResultFrom(const QSqlQuery& query);
