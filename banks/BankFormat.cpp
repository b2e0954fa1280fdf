// The bank formats, by name and by what a file's name and content say.

#include "banks/BankFormat.h"

#include <QRegularExpression>
#include <QString>

std::optional<BankFormat> BankFormatNamed(std::string_view name) {
    if (name == "gift")
        return BankFormat::Gift;
    if (name == "aiken")
        return BankFormat::Aiken;
    if (name == "moodle-xml")
        return BankFormat::MoodleXml;
    return std::nullopt;
}

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    if (name == "gift")
        return ExportFormat::Gift;
    if (name == "moodle-xml")
        return ExportFormat::MoodleXml;
    return std::nullopt;
}

std::optional<BankFormat> BankFormatOfFile(const std::string& fileName, const QByteArray& bytes) {
    const QString name = QString::fromStdString(fileName).toLower();
    if (name.endsWith(QLatin1String(".gift")))
        return BankFormat::Gift;
    if (name.endsWith(QLatin1String(".aiken")))
        return BankFormat::Aiken;
    if (name.endsWith(QLatin1String(".xml")))
        return BankFormat::MoodleXml;
    if (!name.endsWith(QLatin1String(".txt")))
        return std::nullopt;
    // The answer line is ASCII in every encoding a bank file comes in.
    static const QRegularExpression answerLine(QStringLiteral("(^|\\n)[ \\t]*ANSWER:"));
    return QString::fromLatin1(bytes).contains(answerLine) ? BankFormat::Aiken : BankFormat::Gift;
}
