// The main window's attempt at a class's test: joined through the server,
// answers and the finish sent to it, the result the server graded shown.

#include "classroom/ClassApi.h"
#include "classroom/QuestionPaper.h"
#include "client/ClassDestination.h"
#include "client/ConnectToClass.h"
#include "client/Unit1_2.h"
#include "platform/MessageBox.h"
#include "platform/Win1251.h"
#include "protocol/AttemptStore.h"

#include <algorithm>
#include <set>

#include <QHostInfo>
#include <QTimer>

namespace {

QString Countdown(std::uint16_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

void TForm1::N8Click() {
    if (!MayLeaveAttempt())
        return;
    std::optional<ClassChoice> choice = ConnectToClass(this);
    if (!choice)
        return;
    resultUnsaved_ = false;
    // The server takes the test-taker data with the join.
    if (attempt_.Entry().User.empty())
        N6Click();
    ClassPlace place;
    place.Server = choice->Connection->Address().toStdString();
    place.Code = choice->Connection->Code().toStdString();
    place.Test = choice->Test.Id;
    place.TestName = choice->Test.Name.toStdString();
    JoinClass(std::shared_ptr<ClassConnection>(std::move(choice->Connection)), std::move(place),
              std::nullopt);
}

void TForm1::OfferClassAttempt() {
    std::optional<AttemptRecord> journal = ReadClassJournal();
    if (!journal)
        return;
    const ClassPlace place = *journal->Class;
    if (!journal->Finished) {
        QString question =
            QStringLiteral("Попытка прохождения теста «%1» в классе не была завершена.\n"
                           "Продолжить её с того места, где она прервалась?")
                .arg(QString::fromStdString(place.TestName));
        if (journal->SecondsLeft > 0)
            question +=
                QStringLiteral("\nОсталось времени: %1").arg(Countdown(journal->SecondsLeft));
        question += QStringLiteral("\n\n«Нет»: попытка останется незавершённой, её ответы "
                                   "уже на сервере тестирования.");
        if (!ConfirmYesNo(question, this)) {
            RemoveClassJournal(journal->Id);
            return;
        }
    }
    auto connection = std::make_unique<ClassConnection>();
    if (!connection->SetServer(QString::fromStdString(place.Server),
                               QString::fromStdString(place.Code))) {
        RemoveClassJournal(journal->Id);
        return;
    }
    connection->SetAttempt(QString::fromStdString(journal->Id),
                           QString::fromStdString(place.Token));
    JoinClass(std::shared_ptr<ClassConnection>(std::move(connection)), place, std::move(journal));
}

// The join waits in the connection's queue while the server cannot be
// reached; the window stays free meanwhile.
void TForm1::JoinClass(std::shared_ptr<ClassConnection> connection, ClassPlace place,
                       std::optional<AttemptRecord> journal) {
    class_ = connection;
    classTitle_ = QStringLiteral("%1 — класс на %2")
                      .arg(QString::fromStdString(place.TestName), connection->Address())
                      .toStdString();
    connect(connection.get(), &ClassConnection::ReachableChanged, this,
            [this, raw = connection.get()] {
                if (class_.get() == raw)
                    ShowClassTitle();
            });
    ShowClassTitle();
    // Taken once the connection's reply is over: the window's boxes wait
    // outside of it.
    // A connection the window let go of meanwhile takes nothing.
    auto joined = [this, weak = std::weak_ptr(connection), place,
                   journal](const ClassOutcome<JoinedAttempt>& outcome) {
        QTimer::singleShot(0, this, [this, weak, place, journal, outcome] {
            if (const std::shared_ptr<ClassConnection> connection = weak.lock())
                TakeJoined(connection, place, outcome, journal);
        });
    };
    const std::string user = journal ? journal->Entry.User : attempt_.Entry().User;
    const QString computer = QHostInfo::localHostName().left(ClassApi::MaxComputerLength);
    if (journal)
        connection->JoinAgain(place.Test, user, computer, std::move(joined));
    else
        connection->Join(place.Test, user, computer, std::move(joined));
}

void TForm1::ShowClassTitle() {
    QString title = QString::fromStdString(classTitle_);
    if (class_ && !class_->Reachable())
        title += QStringLiteral(" (нет связи с сервером: ответы будут отправлены, когда "
                                "связь восстановится)");
    setWindowTitle(title);
}

void TForm1::TakeJoined(const std::shared_ptr<ClassConnection>& connection, ClassPlace place,
                        const ClassOutcome<JoinedAttempt>& outcome,
                        const std::optional<AttemptRecord>& journal) {
    if (!outcome) {
        // A server that says no to an attempt kept here will not say yes later.
        if (journal && outcome.Problem.What == ClassProblem::Refused)
            RemoveClassJournal(journal->Id);
        ShowMessage(outcome.Problem.Message, this);
        return;
    }
    if (class_ != connection || !MayLeaveAttempt())
        return;
    resultUnsaved_ = false;
    const JoinedAttempt& joined = *outcome.Value;
    // After a takeover the attempt's id is the one this client chose; the
    // server knows it by the token.
    const std::string id = connection->Attempt().toStdString();
    place.Token = connection->Token().toStdString();
    ClassStatus->stop();
    T1->stop();
    attempt_.OpenElsewhere(
        TestOfPaper(joined.Paper), id, place,
        std::make_unique<ClassDestination>(connection, [this, id](const ClassProblem& problem) {
            QTimer::singleShot(0, this, [this, id, problem] {
                if (classAttempt_ == id)
                    EndClassAttempt();
                ShowMessage(problem.Message, this);
            });
        }));
    classAttempt_ = id;
    ShowClassTitle();
    if (journal) {
        attempt_.Adopt(*journal);
        attempt_.Resume();
    } else {
        attempt_.Start();
    }
    std::vector<std::pair<std::uint16_t, AnswerData>> given;
    for (const HeldAnswer& held : joined.Answers)
        given.emplace_back(held.Index, held.Answer);
    attempt_.TakeGiven(given);
    if (attempt_.Test().Options.TimeMode == TimeForTest && joined.SecondsLeft)
        attempt_.SetSecondsLeft(std::uint16_t(std::min<std::uint32_t>(*joined.SecondsLeft, 65535)));
    if (journal)
        ResendLacking(joined, *journal);

    PrepareSession();
    TestLoaded = false; // the protocol is the teacher's
    if (journal && journal->Finished) {
        FinishSession();
        return;
    }
    if (!journal) {
        AskReadyThenBegin();
        return;
    }
    if (const std::optional<PendingBytes> pending = attempt_.Pending())
        ShowPendingAnswer(*pending);
    BeginSession();
    if (attempt_.Test().Options.TimeMode == TimeForTest && attempt_.SecondsLeft() == 0)
        B3Click();
}

// The answers taken here that the server did not get before the run ended.
// The one still shown may change yet, unless the attempt was finished.
void TForm1::ResendLacking(const JoinedAttempt& joined, const AttemptRecord& journal) {
    std::set<std::uint16_t> held;
    for (const HeldAnswer& answer : joined.Answers)
        held.insert(answer.Index);
    for (std::uint16_t i = 0; i < journal.Entry.Answers.size(); ++i) {
        const AnswerRec& answer = journal.Entry.Answers[i];
        if (answer.Done && !held.contains(i) && (journal.Finished || i != journal.Current))
            class_->SendAnswer(i, answer.Data);
    }
}

void TForm1::SendClassStatus() {
    if (classAttempt_.empty() || !class_)
        return;
    class_->QueryStatus(
        attempt_.Current(), [this, id = classAttempt_](const ClassOutcome<AttemptStatus>& status) {
            QTimer::singleShot(0, this, [this, id, status] { TakeStatus(id, status); });
        });
}

void TForm1::TakeStatus(const std::string& id, const ClassOutcome<AttemptStatus>& status) {
    if (classAttempt_ != id)
        return;
    if (!status) {
        if (EndsAttempt(status.Problem)) {
            EndClassAttempt();
            ShowMessage(status.Problem.Message, this);
        }
        return;
    }
    if (status.Value->State == AttemptState::Working || !status.Value->Result)
        return;
    // Closed by the server: its time ran out there, or the teacher ended the class.
    EndClassAttempt();
    resultWindow_->Clear();
    for (const std::string& line : status.Value->Result->Lines)
        resultWindow_->AddLine(line);
    resultWindow_->Show();
    ShowMessage(QStringLiteral("Сервер тестирования завершил эту попытку: время истекло "
                               "или учитель завершил тестирование."),
                this);
}

void TForm1::EndClassAttempt() {
    ClassStatus->stop();
    T1->stop();
    classAttempt_.clear();
    attempt_.Abandon();
    ClearAnswerControls();
    P1->hide();
}
