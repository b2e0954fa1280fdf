#pragma once

#include "common/TestModel.h"
#include "platform/QuestionView.h"

#include <optional>
#include <vector>

#include <QWidget>

class ImageBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

// What the question editor shows at the moment, confirmed or not.
struct PreviewQuestion {
    std::vector<OTBRec> Answers;
    int AnswerKind = OneChoice;
    int Numbering = 0;
    int PictureCount = 0;
    Bitmap Picture1;
    Bitmap Picture2;
    QString Text;
};

// The question preview: a question as a test-taker will see it.
class TForm5 : public QWidget {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);

    // Builds the preview and shows it; a question without answers gives none.
    // Without options the fonts are the default ones.
    void BuildPreview(const PreviewQuestion& question, const OptRec* options);

    std::vector<QRadioButton*> RadioButtons;
    std::vector<QCheckBox*> CheckBoxes;
    QLineEdit* AnswerEdit = nullptr;

    QFrame* Panel1;
    QFrame* Panel2;
    ImageBox* I1;
    ImageBox* I2;
    QLabel* Label1;
    QScrollArea* ScrollBox1;
    QPushButton* Button2;

    void Button2Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    void CreateAnswerControls(const PreviewQuestion& question, const ShrRec& font);

    std::optional<QuestionPanel> question_;
};

extern TForm5* Form5;
