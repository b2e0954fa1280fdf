// Russian texts for the system errors a user meets when saving and opening files.
#include "platform/SystemReason.h"

#include "common/FileIO.h"

#include <cerrno>

namespace {

const char* RussianReason(int code) {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return "На диске нет места";
    case EACCES:
    case EPERM:
        return "Нет прав доступа";
    case EROFS:
        return "Диск доступен только для чтения";
    case ENOENT:
        return "Нет такого файла или папки";
    case ENOTDIR:
        return "Часть пути не является папкой";
    case EISDIR:
        return "Это папка, а не файл";
    case ENAMETOOLONG:
        return "Слишком длинное имя файла";
    case EIO:
        return "Ошибка ввода-вывода";
    case EBUSY:
    case ETXTBSY:
        return "Файл занят";
    case EFBIG:
        return "Файл слишком велик";
    case EMFILE:
    case ENFILE:
        return "Открыто слишком много файлов";
    default:
        return nullptr;
    }
}

} // namespace

QString SystemReason(const FileError& error) {
    if (const char* reason = RussianReason(error.Code()))
        return QString::fromUtf8(reason);
    return QString::fromLocal8Bit(error.Reason().c_str());
}
