// Whether an icon is a program's own.

#include "tests/support/IconCheck.h"

#include "desktop/ProgramIcon.h"

#include <QApplication>
#include <QImage>
#include <QStyle>

namespace {

QImage Picture(const QIcon& icon) {
    return icon.pixmap(16).toImage();
}

} // namespace

bool IsProgramIcon(const QIcon& icon, const QString& program) {
    const QImage own = Picture(ProgramIcon(program));
    const QImage qtLogo =
        Picture(QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
    const QImage shown = Picture(icon);
    return !own.isNull() && shown == own && shown != qtLogo;
}
