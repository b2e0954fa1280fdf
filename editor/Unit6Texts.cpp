// The fixed texts of the settings dialog.

#include "editor/Unit6Texts.h"

QStringList FormulaPreset(int position) {
    switch (position) {
    case 0:
        return {
            QStringLiteral("? % > 90"),  QStringLiteral("@ \"5\""),   QStringLiteral(":? % > 75"),
            QStringLiteral("@ \"4\""),   QStringLiteral(":? % > 50"), QStringLiteral("@ \"3\""),
            QStringLiteral(": @ \"2\""),
        };
    case 1:
        return {
            QStringLiteral("? $ = 100"), QStringLiteral("@ \"A\""),   QStringLiteral(":? $ > 75"),
            QStringLiteral("@ \"B\""),   QStringLiteral(":? $ > 50"), QStringLiteral("@ \"C\""),
            QStringLiteral(":? $>20"),   QStringLiteral("@ \"D\""),   QStringLiteral(": @ \"E\""),
        };
    default:
        return {QStringLiteral("@ \"\\$\"")};
    }
}

QStringList FormulaHelp() {
    return {
        QStringLiteral("Спец символы"),
        QStringLiteral("$ - сумма балов"),
        QStringLiteral("% - процент от максимального балла"),
        QStringLiteral("^ - ответы"),
        QStringLiteral("@ - вывод оценки"),
        QStringLiteral("? - если"),
        QStringLiteral(": - иначе"),
        QStringLiteral("> - больше"),
        QStringLiteral("< - меньше"),
        QStringLiteral("= - равен"),
        QStringLiteral("& - и"),
        QStringLiteral("| - или"),
        QStringLiteral("! - не"),
        QStringLiteral("0..9 - символы числа"),
        QStringLiteral("\" - символ строки"),
        QString(),
        QStringLiteral("Ответы (^№ или ^$№-№ или ^%№-№)"),
        QStringLiteral("№ - номер вопроса"),
        QStringLiteral("№-№ - номера вопросов"),
        QStringLiteral("$ - сумма"),
        QStringLiteral("% - процентное соотношение"),
        QString(),
        QStringLiteral("Строка (\"\")"),
        QStringLiteral("\\n - перенос на следущую строку"),
        QStringLiteral("\\$ - сумма балов"),
        QStringLiteral("\\% - процент от максимального балла"),
        QStringLiteral("\\^ - Ответы (\\^№)"),
        QStringLiteral("\\\\ - символ \\"),
        QStringLiteral("\\\" - символ \""),
        QStringLiteral("\\t - табуляция"),
        QString(),
        QStringLiteral("пример:"),
        QStringLiteral("? ^1 = 2 & ^2 < 4 "),
        QStringLiteral("@ \"вопрос 1 = 2\\n вопрос 2 = \\^2\""),
        QStringLiteral(": @ \"Оценка неизвесна\""),
    };
}
