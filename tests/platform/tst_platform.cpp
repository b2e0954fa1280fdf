#include "Application.h"
#include "Cp1251Literal.h"
#include "FileIO.h"
#include "FontConvert.h"
#include "ImageConvert.h"
#include "Win1251.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent*) override { throw FileError("/tmp/x.test", "Permission denied"); }
};

// Presses the default button of whatever box opens next.
void AnswerNextBox(QString* text = nullptr) {
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (text)
                *text = box->text();
            box->accept();
        }
    });
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void lineBreaksBetweenModelAndWidgets() {
        QCOMPARE(toUi("a\r\nb\rc"), QString("a\nb\nc"));
        QCOMPARE(fromUi("a\nb"), std::string("a\r\nb"));
        QCOMPARE(fromUi(QString::fromUtf8("Привет, мир")), Cp1251("Привет, мир"));
        QCOMPARE(toUi(Cp1251("Ёж №1 «ок» — …")), QString::fromUtf8("Ёж №1 «ок» — …"));
    }

    void charactersWindows1251LacksAreDropped() {
        bool lossless = true;
        QCOMPARE(ToCp1251(QString::fromUtf8("a☺b😀c"), &lossless), std::string("abc"));
        QVERIFY(!lossless);
        QCOMPARE(ToCp1251(QString::fromUtf8("Ок"), &lossless), Cp1251("Ок"));
        QVERIFY(lossless);
    }

    void picturesToImagesAndBack() {
        Bitmap picture(3, 2, Pixel24Bit);
        picture.SetPixel(0, 0, 0x0000FF); // red
        picture.SetPixel(2, 1, 0xFF0000); // blue
        const QImage image = ToQImage(picture);
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(2, 1), QColor(Qt::blue));
        QCOMPARE(FromQImage(image), picture);
        QVERIFY(ToQImage(Bitmap(0, 4)).isNull());
    }

    void fontsOfATest() {
        ShrRec font;
        font.Name = "No Such Face On This Machine";
        font.Size = 14;
        font.Color = 0x0000FF;
        font.Style = StyleBold | StyleUnderline;
        QLabel label;
        ApplyTestFont(label, font);
        QCOMPARE(label.font().family(), QApplication::font().family());
        QCOMPARE(label.font().pointSize(), 14);
        QVERIFY(label.font().bold() && label.font().underline() && !label.font().italic());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));

        const ShrRec plain; // a new test's font: size 0 keeps the default size
        QCOMPARE(ToQFont(plain).pointSize(), QApplication::font().pointSize());
        QCOMPARE(ToQColor(0x00FF0000), QColor(Qt::blue));
    }

    void anEscapedErrorIsShownAndTheProgramGoesOn() {
        Thrower thrower;
        QString shown;
        AnswerNextBox(&shown);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QVERIFY(shown.contains("/tmp/x.test"));
        QVERIFY(shown.contains("Permission denied"));
        QCOMPARE(QApplication::applicationDisplayName(), QString::fromUtf8("Проверка"));
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv, QString::fromUtf8("Проверка"));
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
