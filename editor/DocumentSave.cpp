// The editor's save of a test over a file that a class may be writing to.
#include "editor/DocumentSave.h"

#include "editor/LossWarnings.h"
#include "editor/TestDocument.h"
#include "platform/MessageBox.h"
#include "platform/UiPause.h"
#include "protocol/SharedTestSave.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool SameFile(const QString& opened, const fs::path& path) {
    if (opened.isEmpty())
        return false;
    std::error_code error;
    const fs::path a = fs::weakly_canonical(fs::path(opened.toStdString()), error);
    const fs::path b = fs::weakly_canonical(path, error);
    return !error && a == b;
}

} // namespace

bool SaveDocumentAs(TestDocument& document, const fs::path& path, QWidget* parent,
                    const LockWaiting& waiting) {
    SharedSave rules;
    if (SameFile(document.FileName, path)) {
        rules.KeepFileProtocol = !document.ProtocolEmptied;
        rules.MayDrop = document.DropAllowed;
    }
    for (;;) {
        SharedSaveOutcome outcome;
        {
            const BusyCursor busy;
            outcome = SaveOverSharedFile(path, document.Test, rules, waiting);
        }
        switch (outcome.Result) {
        case SharedSaveResult::Written:
            document.DropAllowed.clear();
            document.ProtocolEmptied = false;
            return true;
        case SharedSaveResult::LockStuck:
            ShowError(QStringLiteral("Файл теста слишком долго занят другой программой: тест не "
                                     "сохранён"),
                      parent);
            return false;
        case SharedSaveResult::WouldDropEntries:
            break;
        }
        if (!ConfirmProtocolLoss(outcome.FileEntries, parent))
            return false;
        rules.MayDrop = std::move(outcome.FileKeys);
    }
}
