// The icon each program shows on its windows.

#include "desktop/ProgramIcon.h"

#include <algorithm>

#include <QDir>
#include <QList>

// The build renders each size into a folder of the resource named as the
// desktop's icon theme names it ("16x16"). The window system is handed the
// sizes in the icon's order while they fit its limit: smallest first.
QIcon ProgramIcon(const QString& program) {
    const QDir folders(QStringLiteral(":/icons"));
    QList<int> sizes;
    for (const QString& folder : folders.entryList(QDir::Dirs))
        sizes.append(folder.section(QLatin1Char('x'), 0, 0).toInt());
    std::sort(sizes.begin(), sizes.end());
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(folders.filePath(QStringLiteral("%1x%1/%2.png").arg(size).arg(program)),
                     QSize(size, size));
    return icon;
}
