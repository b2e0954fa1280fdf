// Saving an Excel workbook from a window.

#include "reports/WorkbookFile.h"

#include "common/FileIO.h"
#include "platform/MessageBox.h"
#include "reports/Workbook.h"

#include <QFile>
#include <QFileDialog>

// Builds the whole workbook in memory through the callback and only then touches the disk, so a
// workbook that is too large leaves the chosen file alone. The asking variant only picks a name
// and hands it on; a cancelled dialog gives an empty name, and the callback is then not run.
void SaveWorkbook(QWidget* parent, const QString& fileName, const MakeWorkbook& make) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = make();
    } catch (const WorkbookTooLarge&) {
        ShowMessage(QStringLiteral("Это не помещается в книгу Excel: в листе больше строк или "
                                   "столбцов, чем Excel позволяет. Файл не сохранён."),
                    parent);
        return;
    }
    // Outside the try block: a FileError goes on to the caller, unlike WorkbookTooLarge.
    WriteFileAtomically(QFile::encodeName(fileName).toStdString(), bytes);
}

void AskAndSaveWorkbook(QWidget* parent, const QString& suggested, const MakeWorkbook& make) {
    const QString fileName = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Сохранить в Excel"), suggested + QStringLiteral(".xlsx"),
        QStringLiteral("Книга Excel (*.xlsx)"));
    if (!fileName.isEmpty())
        SaveWorkbook(parent, fileName, make);
}
