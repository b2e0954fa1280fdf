#include "client/Unit1_2.h"
#include "client/Unit2_2.h"
#include "client/Unit3_2.h"
#include "common/Random.h"
#include "common/ui/Password.h"
#include "platform/Application.h"

#include <memory>

#include <QTimer>

int main(int argc, char** argv) {
    Application application(argc, argv, QStringLiteral("Клиент тестирования"));

    TForm1 form1(Random::FromClock());
    auto passwordPrompt = std::make_unique<TPasswordDlg>();
    PasswordDlg = passwordPrompt.get();
    // The result window belongs to the main window, so that it stays in front
    // of it when a box over the main window closes.
    TForm2 form2(&form1);
    TForm3 form3(form1, form2);
    form1.SetCompanions(form2, form3);

    // Closing the main window ends the program, whatever else is open.
    for (QWidget* other : {static_cast<QWidget*>(passwordPrompt.get()),
                           static_cast<QWidget*>(&form2), static_cast<QWidget*>(&form3)})
        other->setAttribute(Qt::WA_QuitOnClose, false);

    form1.show();
    // Once the window is up, so that the readiness prompt appears over it.
    QTimer::singleShot(0, &form1, [&form1] {
        form1.OfferClassAttempt();
        form1.OpenCommandLine(QCoreApplication::arguments().mid(1));
    });
    return application.exec();
}
