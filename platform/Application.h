#pragma once

#include "platform/MissingQtTexts.h"

#include <QApplication>
#include <QTranslator>

// The application object of both programs. An exception that escapes an event
// handler ends only that command: it is shown in the standard error box and
// the program goes on. Qt's own dialogs and buttons speak Russian, as every
// other caption of the programs does.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, const QString& title);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTexts_;
    MissingQtTexts missingQtTexts_;
};

// The text of the error box for an escaped exception.
QString ErrorText(const std::exception& error);
