// A bank's text in the model's form, with the characters replaced or lost on the way.

#include "banks/ModelText.h"

#include "platform/KeptCharacters.h"

#include <QHash>
#include <QStringList>

namespace {

// The nearest characters the file keeps, for those a Latin or a typographer's
// text holds that it does not; empty when there are none.
std::string NearestKept(char32_t character) {
    static const QHash<char32_t, std::string> nearest = {
        {U'‘', "'"},      {U'’', "'"},      {U'‚', "'"},      {U'‛', "'"},      {U'′', "'"},
        {U'`', "'"},      {U'´', "'"},      {U'“', "\""},     {U'”', "\""},     {U'„', "\""},
        {U'‟', "\""},     {U'″', "\""},     {U'‐', "-"},      {U'‑', "-"},      {U'‒', "-"},
        {U'–', "-"},      {U'−', "-"},      {U'\t', " "},     {U'\u00A0', " "}, {U'\u2002', " "},
        {U'\u2003', " "}, {U'\u2009', " "}, {U'\u202F', " "}, {U'ß', "ss"},     {U'æ', "ae"},
        {U'Æ', "AE"},     {U'œ', "oe"},     {U'Œ', "OE"},     {U'ø', "o"},      {U'Ø', "O"},
        {U'ł', "l"},      {U'Ł', "L"},      {U'đ', "d"},      {U'Đ', "D"},      {U'ı', "i"},
    };
    if (const auto found = nearest.find(character); found != nearest.end())
        return found.value();
    // A Latin letter with accents: the letter alone.
    const QString parts = QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_D);
    if (parts.size() < 2 || parts[0].unicode() >= 0x80 || !parts[0].isLetter())
        return {};
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].category() != QChar::Mark_NonSpacing)
            return {};
    return std::string(1, char(parts[0].unicode()));
}

} // namespace

void TextChanges::Lose(char32_t character) {
    if (!seen_.contains(character)) {
        seen_.insert(character);
        lost_ += QString::fromUcs4(&character, 1);
    }
}

void TextChanges::Replace(char32_t character, const std::string& nearest) {
    if (!seen_.contains(character)) {
        seen_.insert(character);
        replaced_.emplace_back(character, nearest);
    }
}

QString TextChanges::Replaced() const {
    QStringList pairs;
    for (const auto& [character, nearest] : replaced_)
        pairs << QString::fromUcs4(&character, 1) + QStringLiteral(" → ") +
                     QString::fromLatin1(nearest);
    return pairs.join(QStringLiteral(", "));
}

std::string ModelText(const QString& text, TextChanges& changes) {
    std::string model;
    model.reserve(std::size_t(text.size()));
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i];
        if (character == U'\r' || character == U'\n') {
            if (character == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n')
                ++i;
            model += "\r\n";
        } else if (const std::optional<char> kept = KeptByte(character)) {
            model += *kept;
        } else if (const std::string nearest = NearestKept(character); !nearest.empty()) {
            changes.Replace(character, nearest);
            model += nearest;
        } else {
            changes.Lose(character);
        }
    }
    return model;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \r\n") == std::string::npos;
}
