// The questions the editor asks before something the author made is lost.

#include "editor/LossWarnings.h"

#include "common/TestModel.h"
#include "platform/KeptCharacters.h"
#include "platform/MessageBox.h"
#include "platform/Win1251.h"

namespace {

// Longer lists of characters are cut here, the rest shown as "…".
constexpr qsizetype ListedCharacters = 30;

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
    return test.ProtocolCount() == 0 || ConfirmProtocolLoss(test.ProtocolCount(), parent);
}

bool ConfirmProtocolLoss(std::size_t entries, QWidget* parent) {
    return ConfirmYesNo(QStringLiteral("Протокол теста содержит %1. После этого изменения "
                                       "протокол будет очищен. Продолжить?")
                            .arg(EntryCount(int(entries))),
                        parent);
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
