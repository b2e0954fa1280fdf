// The main window's attempt outside the test file: the journal that lets an
// interrupted attempt go on, and what the student is told when the test file
// did not take the finished attempt's entry.

#include "client/Unit1_2.h"
#include "common/FileIO.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/SystemReason.h"
#include "protocol/AttemptDelivery.h"
#include "protocol/AttemptStore.h"
#include "protocol/OutboxMerge.h"

#include <utility>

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

// The journal of an attempt on this test that was not finished, when the
// student wants to go on with it. A journal that cannot go on is removed,
// and the student is told why.
std::optional<AttemptRecord> TForm1::ContinuableAttempt() {
    std::optional<AttemptRecord> journal;
    try {
        journal = ReadJournal(TestPath);
    } catch (const std::runtime_error&) { // FileError or AttemptFormatError
        RemoveJournal(TestPath);
        ShowMessage(QStringLiteral("Прерванную попытку прохождения этого теста прочитать не "
                                   "удалось: тест начнётся заново."),
                    this);
        return std::nullopt;
    }
    if (!journal)
        return std::nullopt;
    // A finished attempt is not continued: its entry goes where it belongs.
    if (journal->Finished && !EntryMisfit(Test, journal->Entry))
        return journal;
    if (journal->TestFingerprint != TestFingerprint(Test) || EntryMisfit(Test, journal->Entry)) {
        RemoveJournal(TestPath);
        ShowMessage(QStringLiteral("Прерванную попытку прохождения этого теста продолжить нельзя: "
                                   "тест изменён после её начала. Тест начнётся заново."),
                    this);
        return std::nullopt;
    }
    QString question = QStringLiteral("Попытка прохождения этого теста не была завершена.\n"
                                      "Продолжить её с того места, где она прервалась?");
    if (Test.Options.TimeMode != NoTimeLimit)
        question += QStringLiteral("\nОсталось времени: %1").arg(Countdown(journal->SecondsLeft));
    question += QStringLiteral("\n\n«Нет» начнёт тест заново, ответы прерванной попытки будут "
                               "удалены.");
    if (ConfirmYesNo(question, this))
        return journal;
    RemoveJournal(TestPath);
    return std::nullopt;
}

// The attempt was finished and its entry may be in the file already: it is
// delivered once, and the student sees the result again.
void TForm1::DeliverFinishedAttempt(const AttemptRecord& journal) {
    attempt_ = journal;
    Session = journal.Entry;
    PrepareSession(journal.Current, journal.SecondsLeft);
    T1->stop();
    if (FinishSession())
        return;
    // "Готово" tries again.
    P1->show();
}

void TForm1::ResumeAttempt(const AttemptRecord& journal) {
    Session = journal.Entry;
    Session.Points = 0;
    attempt_ = journal;
    PrepareSession(journal.Current, journal.SecondsLeft);
    if (journal.Pending)
        ShowPendingAnswer(*journal.Pending);
    BeginSession();
    // The time ran out while the attempt was being finished.
    if (Test.Options.TimeMode == TimeForTest && SecondsLeft == 0)
        B3Click();
}

// Rewrites the journal with where the attempt stands. Without a journal the
// attempt goes on; the student is told once.
void TForm1::RecordAttempt() {
    if (!journalOn_)
        return;
    attempt_.Entry = Session;
    attempt_.Current = Current;
    attempt_.SecondsLeft = SecondsLeft;
    attempt_.Pending = PendingAnswer();
    try {
        WriteJournal(attempt_);
    } catch (const FileError& error) {
        if (std::exchange(journalFailed_, true))
            return;
        ShowError(ErrorText(error) +
                      QStringLiteral("\n\nХод тестирования не сохраняется. Тестирование можно "
                                     "продолжать, но при сбое программы ответы будут потеряны."),
                  this);
    }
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
    ShowError(QStringLiteral("Результат не записан в файл теста:\n%1")
                      .arg(FileErrorLines(*delivered.Failure)) +
                  KeptAtText(delivered) + TryAgainText,
              this);
    return false;
}

bool TForm1::MayLeaveAttempt() {
    return !resultUnsaved_ ||
           ConfirmYesNo(
               QStringLiteral("Результат попытки нигде не сохранён и будет потерян. Продолжить?"),
               this);
}
