// Russian for the texts Qt's own translations leave out.

#include "platform/MissingQtTexts.h"

#include <cstring>

QString MissingQtTexts::translate(const char* context, const char* sourceText, const char*,
                                  int) const {
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    if (std::strcmp(sourceText, "Folder") == 0)
        return QStringLiteral("Папка");
    if (std::strcmp(sourceText, "Drive") == 0)
        return QStringLiteral("Диск");
    return {};
}
