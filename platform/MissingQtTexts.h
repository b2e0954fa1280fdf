#pragma once

#include <QTranslator>

// Russian for the texts of Qt's own dialogs that Qt's Russian translations
// leave out: the file dialog's "Folder" and "Drive" in its type column.
// Every other text goes on to Qt's translations.
class MissingQtTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
};
