#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>

// The question-bank formats a test's questions come in from.
enum class BankFormat { Gift, Aiken, MoodleXml };
// The ones a test goes out to.
enum class ExportFormat { Gift, MoodleXml };

// "gift", "aiken", "moodle-xml".
std::optional<BankFormat> BankFormatNamed(std::string_view name);
// "gift", "moodle-xml".
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// The format a file's name tells, case aside: .gift GIFT, .aiken Aiken, .xml
// Moodle XML. Both GIFT and Aiken files are often called .txt; such a file is
// Aiken when one of its lines begins with "ANSWER:", and GIFT otherwise.
// Nothing for any other name.
std::optional<BankFormat> BankFormatOfFile(const std::string& fileName, const QByteArray& bytes);
