// The file menu's "Импорт вопросов…" and "Экспорт…".

#include "editor/QuestionBankMenu.h"

#include "banks/BankExport.h"
#include "banks/BankImport.h"
#include "banks/ImportReport.h"
#include "common/FileIO.h"
#include "editor/TestDocument.h"
#include "platform/MessageBox.h"
#include "platform/NamedWidgets.h"

#include <algorithm>

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>

namespace {

// The first entry leaves the format to the file's name.
const QStringList ImportFilters = {
    QStringLiteral("Банки вопросов (*.gift *.txt *.aiken *.xml)"),
    QStringLiteral("GIFT (*.gift *.txt)"),
    QStringLiteral("Aiken (*.txt *.aiken)"),
    QStringLiteral("Moodle XML (*.xml)"),
};
constexpr BankFormat FilterFormats[] = {BankFormat::Gift, BankFormat::Aiken, BankFormat::MoodleXml};

const QStringList ExportFilters = {QStringLiteral("GIFT (*.gift)"),
                                   QStringLiteral("Moodle XML (*.xml)")};
const QStringList ExportSuffixes = {QStringLiteral("gift"), QStringLiteral("xml")};

constexpr int ListedAtMost = 10;

std::filesystem::path PathOf(const QString& name) {
    return std::filesystem::path(name.toStdString());
}

std::optional<BankFormat> FormatChosen(const QFileDialog& dialog, const QString& path,
                                       const QByteArray& bytes) {
    const qsizetype filter = ImportFilters.indexOf(dialog.selectedNameFilter());
    if (filter > 0)
        return FilterFormats[filter - 1];
    return BankFormatOfFile(path.toStdString(), bytes);
}

// A heading and its lines, the lines cut short after the first few.
QString Section(const QString& heading, const std::vector<std::string>& lines) {
    if (lines.empty())
        return {};
    QString section = QLatin1String("\n\n") + heading;
    const std::size_t listed = std::min(lines.size(), std::size_t(ListedAtMost));
    for (std::size_t i = 0; i < listed; ++i)
        section += QLatin1Char('\n') + QString::fromStdString(lines[i]);
    if (lines.size() > listed)
        section += QStringLiteral("\n(и ещё %1)").arg(lines.size() - listed);
    return section;
}

QString ImportReport(const ImportResult& result, std::size_t added) {
    QString report = QStringLiteral("Добавлено вопросов: %1.\nКодировка файла: %2.")
                         .arg(added)
                         .arg(QString::fromStdString(result.Encoding));
    if (const std::size_t unfit = result.Questions.size() - added; unfit > 0)
        report += QStringLiteral("\n\nНе поместились в тест (в нём не больше %1 вопросов): %2.")
                      .arg(MaxQuestions)
                      .arg(unfit);
    const ImportReportLines lines = RussianReportLines(result);
    return report + Section(QStringLiteral("Пропущены вопросы:"), lines.LeftOut) +
           Section(QStringLiteral("Изменено при переносе:"), lines.Changed);
}

} // namespace

QuestionBankMenu::QuestionBankMenu(QMenu& fileMenu, QAction* before, QMdiArea& frame,
                                   std::function<TestDocument*()> newDocument)
    : QObject(&frame), frame_(frame), newDocument_(std::move(newDocument)) {
    QWidget* const mainWindow = frame.window();
    ImportQuestions =
        Named(new QAction(QStringLiteral("Импорт вопросов…"), this), "ImportQuestions");
    ExportTest = Named(new QAction(QStringLiteral("Экспорт…"), this), "ExportTest");
    ExportTest->setEnabled(false);
    fileMenu.insertActions(before, {ImportQuestions, ExportTest});

    ImportDialog =
        Named(new QFileDialog(mainWindow, QStringLiteral("Импорт вопросов")), "ImportDialog");
    ImportDialog->setNameFilters(ImportFilters);
    ImportDialog->setFileMode(QFileDialog::ExistingFile);
    ImportDialog->setAcceptMode(QFileDialog::AcceptOpen);

    ExportDialog =
        Named(new QFileDialog(mainWindow, QStringLiteral("Экспорт теста")), "ExportDialog");
    ExportDialog->setNameFilters(ExportFilters);
    ExportDialog->setDefaultSuffix(ExportSuffixes.first());
    ExportDialog->setFileMode(QFileDialog::AnyFile);
    ExportDialog->setAcceptMode(QFileDialog::AcceptSave);

    connect(ImportQuestions, &QAction::triggered, this, &QuestionBankMenu::ImportQuestionsClick);
    connect(ExportTest, &QAction::triggered, this, &QuestionBankMenu::ExportTestClick);
    connect(&fileMenu, &QMenu::aboutToShow, this, &QuestionBankMenu::FileMenuOpens);
    connect(ExportDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        ExportDialog->setDefaultSuffix(ExportSuffixes.value(ExportFilters.indexOf(filter)));
    });
}

// Like "Сохранить": there is something to export when a test is open.
void QuestionBankMenu::FileMenuOpens() {
    ExportTest->setEnabled(!Documents(frame_).isEmpty());
}

void QuestionBankMenu::ImportQuestionsClick() {
    if (!ImportDialog->exec() || ImportDialog->selectedFiles().isEmpty())
        return;
    const QString path = ImportDialog->selectedFiles().first();
    const std::vector<std::uint8_t> content = ReadWholeFile(PathOf(path));
    const QByteArray bytes(reinterpret_cast<const char*>(content.data()),
                           qsizetype(content.size()));
    const std::optional<BankFormat> format = FormatChosen(*ImportDialog, path, bytes);
    if (!format) {
        ShowMessage(
            QStringLiteral("Формат файла не распознан. Выберите его в списке типов файлов."),
            frame_.window());
        return;
    }
    const ImportResult result = ImportBank(bytes, *format);
    std::size_t added = 0;
    if (!result.Questions.empty()) {
        TestDocument* document = ActiveDocument(frame_);
        if (!document)
            document = newDocument_();
        const std::optional<std::size_t> taken = document->AddQuestions(result.Questions);
        if (!taken)
            return; // the author keeps the protocol, and the test as it was
        added = *taken;
    }
    ShowMessage(ImportReport(result, added), frame_.window());
}

void QuestionBankMenu::ExportTestClick() {
    const TestDocument* document = ActiveDocument(frame_);
    if (!document || !ExportDialog->exec() || ExportDialog->selectedFiles().isEmpty())
        return;
    const ExportFormat format = ExportFilters.indexOf(ExportDialog->selectedNameFilter()) == 1
                                    ? ExportFormat::MoodleXml
                                    : ExportFormat::Gift;
    const QByteArray bytes = ExportBank(document->Test, format).Bytes;
    WriteFileAtomically(PathOf(ExportDialog->selectedFiles().first()),
                        std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
