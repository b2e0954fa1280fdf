// The client's "Дальше  >>" between two questions with large pictures, timed.

#include "bench/NextQuestion.h"

#include "client/Unit1_2.h"
#include "client/Unit2_2.h"
#include "client/Unit3_2.h"
#include "common/Random.h"
#include "common/ui/Password.h"

#include <chrono>
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Opens the test as the menu command does and says OK to the readiness prompt.
void OpenReady(TForm1& form, const std::filesystem::path& test) {
    QTimer sayOk;
    QObject::connect(&sayOk, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    sayOk.start(10);
    form.OpenTest(QString::fromStdString(test.string()));
}

} // namespace

std::vector<double> TimeNextQuestion(const std::filesystem::path& test, int moves) {
    if (!PasswordDlg)
        PasswordDlg = new TPasswordDlg;
    TForm1 form(Random(1));
    TForm2 results(&form);
    TForm3 protocol(form, results);
    form.SetCompanions(results, protocol);
    form.show();
    OpenReady(form, test);
    if (!form.B1->isEnabled())
        throw std::runtime_error("the client did not start the test");
    form.repaint();
    std::vector<double> seconds;
    for (int i = 0; i < moves; ++i) {
        const auto start = std::chrono::steady_clock::now();
        form.B1->click();
        form.repaint();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        form.B2->click(); // back, untimed, for the next move
        form.repaint();
        QApplication::processEvents();
    }
    return seconds;
}
