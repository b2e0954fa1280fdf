#pragma once

#include "grading/GradeSession.h"

#include <QWidget>

class QPlainTextEdit;

// The result window: the text of the latest grading. Grading is its only writer.
class TForm2 : public QWidget, public ResultOutput {
    Q_OBJECT

public:
    // Stays in front of `parent`, the main window, whatever closes over it.
    explicit TForm2(QWidget* parent = nullptr);

    void Clear() override;
    void AddLine(const std::string& line) override;
    void Show() override;

    QPlainTextEdit* M;
};
