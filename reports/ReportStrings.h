#pragma once

#include <optional>
#include <string>

#include <QString>

// Texts of the statistics window and the printed reports.

// A figure with a Russian decimal comma; a dash for one the protocol cannot give.
QString Figure(const std::optional<double>& value, int decimals);

// A share of 0..1 as a percentage: "66,7 %".
QString PercentFigure(const std::optional<double>& share);

// A model text (Windows-1251) for HTML: escaped, its line breaks kept.
QString Html(const std::string& cp1251);

// The first line of a model text, cut to `characters` with an ellipsis.
QString Headline(const std::string& cp1251, int characters);

// "«name»" of a test file, for titles.
QString TestName(const QString& path);
