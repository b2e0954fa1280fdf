// A student at test-client, for the test that kills the client at random
// moments of an attempt:
//   client_attempt_driver TEST SEED [finish]
// opens TEST through the menu, going on with an interrupted attempt when
// asked, and prints "resumed STATE" or "fresh STATE". Then it answers at
// random (seeded by SEED) with the countdown running, printing "act" before
// each move and "state STATE" after it, until it is killed; with "finish" it
// presses "Готово" instead and prints "finished".
// With DRIVER_DIE_AT_RENAME set to "before" or "after", it dies at the rename
// that puts a new test file in place, before or after it.
// STATE: "S<seconds left> C<current> P<pending answer, hex, or -> A<question>:
// <done>:<answer, hex>,..." (answers without their trailing zero bytes).

#include "client/Unit1_2.h"
#include "client/Unit2_2.h"
#include "client/Unit3_2.h"
#include "common/Random.h"
#include "common/ui/Password.h"
#include "platform/Application.h"
#include "tests/support/DialogScript.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const char* die = std::getenv("DRIVER_DIE_AT_RENAME");
    const bool dies = die && std::string_view(to).ends_with(".test");
    if (dies && std::string_view(die) == "before")
        ::_exit(9);
    const int result = real(from, to);
    if (dies && std::string_view(die) == "after")
        ::_exit(9);
    return result;
}

namespace {

std::string Hex(std::span<const std::uint8_t> data) {
    std::size_t used = data.size();
    while (used > 0 && data[used - 1] == 0)
        --used;
    std::string hex;
    for (std::size_t i = 0; i < used; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        hex += byte;
    }
    return hex;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string State(const TForm1& f) {
    const auto pending = f.PendingAnswer();
    std::string state = "S" + std::to_string(f.Attempt().SecondsLeft()) + " C" +
                        std::to_string(f.Attempt().Current()) + " P" +
                        (pending ? Hex(*pending) : "-") + " A";
    for (const AnswerRec& answer : f.Attempt().Entry().Answers)
        state += std::to_string(answer.Question) + ":" + (answer.Done ? "1" : "0") + ":" +
                 Hex(answer.Data.Significant()) + ",";
    return state;
}

// Opens the test; true when an interrupted attempt went on.
bool Open(TForm1& f, const QString& path) {
    bool resumed = false;
    DialogScript script;
    script.ChooseFile(path).OnModal<QMessageBox>([&resumed](QMessageBox* box) {
        resumed = box->button(QMessageBox::Yes) != nullptr;
        box->button(resumed ? QMessageBox::Yes : QMessageBox::Ok)->click();
    });
    f.N2Click();
    return resumed;
}

// One move of the student: a click, a typed letter or "Дальше  >>".
void Move(TForm1& f, Random& random) {
    if (f.B1->isEnabled() && random.Below(4) == 0) {
        Say("act next");
        QTest::mouseClick(f.B1, Qt::LeftButton);
    } else if (!f.RadioButtons.empty()) {
        Say("act click");
        QTest::mouseClick(f.RadioButtons[random.Below(std::uint32_t(f.RadioButtons.size()))],
                          Qt::LeftButton);
    } else if (!f.CheckBoxes.empty()) {
        Say("act click");
        QTest::mouseClick(f.CheckBoxes[random.Below(std::uint32_t(f.CheckBoxes.size()))],
                          Qt::LeftButton);
    } else if (f.AnswerEdit) {
        Say("act type");
        const QChar letter(char16_t(u'а' + random.Below(32))); // а..я
        QTest::sendKeyEvent(QTest::Click, f.AnswerEdit, Qt::Key_unknown, QString(letter),
                            Qt::NoModifier);
    }
    Say("state " + State(f));
}

} // namespace

int main(int argc, char** argv) {
    Application application(argc, argv, QStringLiteral("Клиент тестирования"));
    if (argc < 3)
        return 2;
    const bool finish = argc > 3 && std::string(argv[3]) == "finish";
    Random random(std::stoull(argv[2]));

    TForm1 form1(Random(random.Between(0, 1u << 30)));
    const auto passwordPrompt = std::make_unique<TPasswordDlg>();
    PasswordDlg = passwordPrompt.get();
    TForm2 form2(&form1);
    TForm3 form3(form1, form2);
    form1.SetCompanions(form2, form3);
    form1.show();

    const bool resumed = Open(form1, QString::fromLocal8Bit(argv[1]));
    Say((resumed ? "resumed " : "fresh ") + State(form1));
    if (finish) {
        // An attempt finished before, delivered on opening, leaves nothing to press.
        if (form1.P1->isVisible())
            QTest::mouseClick(form1.B3, Qt::LeftButton);
        Say(form1.P1->isVisible() ? "not finished" : "finished");
        return 0;
    }
    for (;;) {
        Move(form1, random);
        QTest::qWait(int(random.Below(60)));
    }
}
