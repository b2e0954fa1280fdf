#pragma once

#include "grading/StatisticsTexts.h"

#include <optional>
#include <string>

#include <QString>

// Texts of the statistics window and the printed reports.

// A figure in its form, as every report writes it ("15,74", "66,7 %"); a dash for one the
// protocol cannot give.
QString Figure(const std::optional<double>& value, FigureForm form);

// A model text (Windows-1251) for HTML: escaped, its line breaks kept.
QString Html(const std::string& cp1251);

// The first line of a model text, cut to `characters` with an ellipsis.
QString Headline(const std::string& cp1251, int characters);

// "«name»" of a test file, for titles.
QString TestName(const QString& path);
