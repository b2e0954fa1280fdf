// The main window's attempt outside the test file: an interrupted attempt
// offered again, and what the student is told when the test file did not
// take the finished attempt's entry.

#include "client/Unit1_2.h"
#include "common/FileIO.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/SystemReason.h"
#include "protocol/AttemptDelivery.h"

#include <QTimer>

namespace {

QString Countdown(std::uint16_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60);
}

QString KeptAtText(const DeliveryResult& delivered) {
    if (delivered.KeptAt.empty())
        return {};
    return QStringLiteral("\n\nРезультат сохранён в файле\n%1\nСообщите об этом учителю: он "
                          "добавит результат в протокол.")
        .arg(QString::fromStdString(delivered.KeptAt.string()));
}

// The path and the reason, one per line.
QString FileErrorLines(const FileError& error) {
    return QString::fromStdString(error.Path().string()) + '\n' + SystemReason(error);
}

const QString TryAgainText =
    QStringLiteral("\n\nНажмите «Готово», чтобы попробовать записать результат ещё раз.");

} // namespace

// An attempt that cannot go on is said so, and a new one starts.
void TForm1::GoOnOrStart() {
    switch (attempt_.FindInterrupted()) {
    case Interrupted::Finished:
        DeliverFinishedAttempt();
        return;
    case Interrupted::Unfinished: {
        QString question = QStringLiteral("Попытка прохождения этого теста не была завершена.\n"
                                          "Продолжить её с того места, где она прервалась?");
        if (attempt_.Test().Options.TimeMode != NoTimeLimit)
            question += QStringLiteral("\nОсталось времени: %1")
                            .arg(Countdown(attempt_.InterruptedSecondsLeft()));
        question += QStringLiteral("\n\n«Нет» начнёт тест заново, ответы прерванной попытки "
                                   "будут удалены.");
        if (ConfirmYesNo(question, this)) {
            ResumeAttempt();
            return;
        }
        break;
    }
    case Interrupted::Unreadable:
        ShowMessage(QStringLiteral("Прерванную попытку прохождения этого теста прочитать не "
                                   "удалось: тест начнётся заново."),
                    this);
        break;
    case Interrupted::TestChanged:
        ShowMessage(QStringLiteral("Прерванную попытку прохождения этого теста продолжить нельзя: "
                                   "тест изменён после её начала. Тест начнётся заново."),
                    this);
        break;
    case Interrupted::None:
        break;
    }
    StartSession();
}

// The attempt was finished and its entry may be in the file already: it is
// delivered once, and the student sees the result again.
void TForm1::DeliverFinishedAttempt() {
    attempt_.Resume();
    PrepareSession();
    T1->stop();
    if (FinishSession())
        return;
    // "Готово" tries again.
    P1->show();
}

void TForm1::ResumeAttempt() {
    attempt_.Resume();
    PrepareSession();
    if (const std::optional<PendingBytes> pending = attempt_.Pending())
        ShowPendingAnswer(*pending);
    BeginSession();
    // The time ran out while the attempt was being finished.
    if (attempt_.Test().Options.TimeMode == TimeForTest && attempt_.SecondsLeft() == 0)
        B3Click();
}

// Tells the student where the entry went; returns whether the attempt is over.
bool TForm1::ReportDelivery(const DeliveryResult& delivered) {
    resultUnsaved_ = delivered.KeepFailure.has_value();
    if (delivered.KeepFailure) {
        ShowError(QStringLiteral("Результат не сохранён: его не удалось записать ни в файл теста, "
                                 "ни на этом компьютере.\n%1\n\nНе закрывайте программу и "
                                 "покажите окно с результатом учителю.")
                          .arg(FileErrorLines(*delivered.KeepFailure)) +
                      TryAgainText,
                  this);
        return false;
    }
    switch (delivered.Result) {
    case Delivery::Written:
        return true;
    case Delivery::AlreadyRecorded:
        ShowMessage(QStringLiteral("Результат этой попытки уже записан в протокол теста."), this);
        return true;
    case Delivery::TestChanged:
        ShowMessage(QStringLiteral("Тест изменён после открытия: результат не записан в протокол") +
                        KeptAtText(delivered),
                    this);
        return true;
    case Delivery::ProtocolFull:
        ShowMessage(QStringLiteral("Протокол теста заполнен: результат не записан в протокол") +
                        KeptAtText(delivered),
                    this);
        return true;
    case Delivery::LockStuck:
        ShowError(QStringLiteral("Файл теста слишком долго занят другой программой: результат не "
                                 "записан в протокол") +
                      KeptAtText(delivered) + TryAgainText,
                  this);
        return false;
    case Delivery::FileFailed:
        break;
    }
    // A test that keeps no protocol has no outbox: its file's error is all.
    if (!attempt_.Test().Options.KeepProtocol) {
        ShowError(ErrorText(*delivered.Failure), this);
        return false;
    }
    ShowError(QStringLiteral("Результат не записан в файл теста:\n%1")
                      .arg(FileErrorLines(*delivered.Failure)) +
                  KeptAtText(delivered) + TryAgainText,
              this);
    return false;
}

void TForm1::ReportJournalLost(const FileError& error) {
    ShowError(ErrorText(error) +
                  QStringLiteral("\n\nХод тестирования не сохраняется. Тестирование можно "
                                 "продолжать, но при сбое программы ответы будут потеряны."),
              this);
}

bool TForm1::MayLeaveAttempt() {
    return !resultUnsaved_ ||
           ConfirmYesNo(
               QStringLiteral("Результат попытки нигде не сохранён и будет потерян. Продолжить?"),
               this);
}
