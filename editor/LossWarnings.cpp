#include "LossWarnings.h"

#include "MessageBox.h"
#include "TestModel.h"
#include "TextCodec.h"
#include "Win1251.h"

#include <QSet>

namespace {

// Longer lists of characters are cut here, the rest shown as "…".
constexpr qsizetype ListedCharacters = 30;

bool FileKeeps(const QString& character) {
    if (character == QLatin1String("\n"))
        return true;
    bool lossless = false;
    // Beside a letter: the code keeps no text that is nothing but spaces.
    const std::string probe = "a" + ToCp1251(character, &lossless);
    return lossless && StoredForm(probe) == probe;
}

} // namespace

QString EntryCount(int entries) {
    const int lastTwo = entries % 100;
    const int last = entries % 10;
    const char* word = "записей";
    if (last == 1 && lastTwo != 11)
        word = "запись";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        word = "записи";
    return QStringLiteral("%1 %2").arg(entries).arg(QString::fromUtf8(word));
}

bool ConfirmProtocolLoss(const CTest& test, QWidget* parent) {
    if (test.ProtocolCount() == 0)
        return true;
    return ConfirmYesNo(QStringLiteral("Протокол теста содержит %1. После этого изменения "
                                       "протокол будет очищен. Продолжить?")
                            .arg(EntryCount(test.ProtocolCount())),
                        parent);
}

QStringList LostCharacters(const QString& text) {
    QStringList lost;
    QSet<QString> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (seen.contains(character))
            continue;
        seen.insert(character);
        if (!FileKeeps(character))
            lost << character;
    }
    return lost;
}

bool ConfirmTextLoss(const QString& text, QWidget* parent) {
    QStringList warnings;
    if (QStringList lost = LostCharacters(text); !lost.isEmpty()) {
        if (lost.size() > ListedCharacters) {
            lost.resize(ListedCharacters);
            lost << QStringLiteral("…");
        }
        warnings << QStringLiteral("Эти знаки не сохранятся в тесте: %1").arg(lost.join(' '));
    }
    if (fromUi(text).size() > MaxTextLength)
        warnings << QStringLiteral("Текст длиннее %1 знаков, его конец не сохранится.")
                        .arg(MaxTextLength);
    if (warnings.isEmpty())
        return true;
    warnings << QStringLiteral("Сохранить текст так?");
    return ConfirmYesNo(warnings.join('\n'), parent);
}
