// Tests: the thin layer over Qt.

#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TextCodec.h"
#include "platform/Application.h"
#include "platform/ChoiceButtons.h"
#include "platform/FontConvert.h"
#include "platform/ImageConvert.h"
#include "platform/KeptCharacters.h"
#include "platform/Win1251.h"
#include "tests/support/DialogScript.h"

#include <cerrno>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

namespace {

// A caption of `words` words, long enough to wrap at some width.
QString Words(int words) {
    QStringList list;
    // The number makes each word different: Words(3) gives слово0 слово1 слово2, and Words(0) an
    // empty string.
    for (int i = 0; i < words; ++i)
        list << QString::fromUtf8("слово%1").arg(i);
    return list.join(' ');
}

// Throws on whatever event it is sent, so the exception starts inside Qt's event delivery, where
// the application object has to stop it.
class Thrower : public QObject {
public:
    bool event(QEvent*) override { throw FileError("/tmp/x.test", "Permission denied"); }
};

} // namespace

// Tests the conversions, fonts, answer rows, dialogs and error texts of the platform layer. They
// share the single Application that main builds first, and the tests of Russian captions and of
// the escaped error rely on it. Functions ending in _data fill the table that the test of the same
// name fetches row by row.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void lineBreaksBetweenModelAndWidgets() {
        // A lone CR and a CRLF both become one line feed, and fromUi writes each line feed as
        // CRLF. Text that held a lone CR therefore does not come back byte for byte.
        QCOMPARE(toUi("a\r\nb\rc"), QString("a\nb\nc"));
        QCOMPARE(fromUi("a\nb"), std::string("a\r\nb"));
        QCOMPARE(fromUi(QString::fromUtf8("Привет, мир")), Cp1251("Привет, мир"));
        QCOMPARE(toUi(Cp1251("Ёж №1 «ок» — …")), QString::fromUtf8("Ёж №1 «ок» — …"));
    }

    void charactersWindows1251LacksAreDropped() {
        // The flag starts as the opposite of what is expected, true here and false before the
        // second call, so a conversion that never wrote it would fail.
        bool lossless = true;
        // The second emoji takes two UTF-16 units, and both must go without leaving a replacement
        // mark.
        QCOMPARE(ToCp1251(QString::fromUtf8("a☺b😀c"), &lossless), std::string("abc"));
        QVERIFY(!lossless);
        QCOMPARE(ToCp1251(QString::fromUtf8("Ок"), &lossless), Cp1251("Ок"));
        QVERIFY(lossless);
    }

    // The conversions are Qt's Windows-1251 codec, byte for byte and character for character.
    void windows1251IsQtsCodec() {
        std::string everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.push_back(char(value));
        QCOMPARE(FromCp1251(everyByte),
                 QStringDecoder("windows-1251").decode(QByteArray::fromStdString(everyByte)));
        // The round trip holds only if no two bytes decode to the same character and none is
        // dropped.
        QCOMPARE(ToCp1251(FromCp1251(everyByte)), everyByte);

        QString everyCharacter;
        std::string kept;
        // The counter is wider than 16 bits because a char16_t could never reach 0x10000 and the
        // loop would not end.
        for (char32_t value = 0; value < 0x10000; ++value) {
            // The skipped range holds 0x800 values, which leaves 63488 characters. Side by side in
            // one string, halves could join into characters the encoder never saw singly.
            if (value >= 0xD800 && value < 0xE000)
                continue; // halves of surrogate pairs
            const QChar character{char16_t(value)};
            everyCharacter += character;
            // A fresh encoder for each: one that met a character it lacks stays in error.
            QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
            const QByteArray encoded = encoder.encode(QStringView(&character, 1));
            // Characters the encoder refuses add nothing, so `kept` is what a conversion that
            // drops them should return.
            if (!encoder.hasError())
                kept += encoded.toStdString();
        }
        bool lossless = true;
        QCOMPARE(ToCp1251(everyCharacter, &lossless), kept);
        QVERIFY(!lossless);
    }

    void charactersATestCannotKeepAreNamed_data() {
        // The expected lists name the lost characters in order of first appearance, each once. An
        // emoji counts as one entry although it takes two UTF-16 units.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lost");
        QTest::newRow("maths and Greek") << "x ≤ √2, x² = π" << QStringList{"≤", "√", "²", "π"};
        QTest::newRow("each once") << "α, α, β" << QStringList{"α", "β"};
        QTest::newRow("emoji") << "Молодец 😀!" << QStringList{"😀"};
        QTest::newRow("Windows-1251 has, the file's code has not")
            << "{€ 5}\t~`" << QStringList{"{", "€", "}", "\t", "~", "`"};
        QTest::newRow("tab") << "a\tb" << QStringList{"\t"};
        QTest::newRow("all kept") << "Ёж №1 «ок» — … [x] (y)\nA_b'c" << QStringList{};
        // Line breaks count as kept, unlike the tab above, which is also a control character.
        QTest::newRow("line breaks") << "a\r\nb\rc" << QStringList{};
    }

    void charactersATestCannotKeepAreNamed() {
        QFETCH(QString, text);
        QFETCH(QStringList, lost);
        QCOMPARE(LostCharacters(text), lost);
    }

    // Every Windows-1251 character the file's code keeps, and no other.
    void keptCharactersAreTheCodes() {
        for (int value = 0; value < 256; ++value) {
            const std::string probe = std::string("a") + char(value); // no text of spaces alone
            // Only the byte after the letter is decoded. value(0) gives 0 instead of failing
            // should the list be empty.
            const QList<uint> character = FromCp1251(probe.substr(1)).toUcs4();
            // Two separate paths must agree for each of the 256 bytes: KeptByte finds a code
            // exactly when StoredForm hands the probe back unchanged.
            QCOMPARE(KeptByte(character.value(0)).has_value(), StoredForm(probe) == probe);
        }
    }

    void picturesToImagesAndBack() {
        Bitmap picture(3, 2, Pixel24Bit);
        // Different colours in opposite corners expose swapped red and blue as well as a flipped
        // row order or mirrored columns.
        picture.SetPixel(0, 0, 0x0000FF); // red
        picture.SetPixel(2, 1, 0xFF0000); // blue
        const QImage image = ToQImage(picture);
        QCOMPARE(image.size(), QSize(3, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(2, 1), QColor(Qt::blue));
        QCOMPARE(FromQImage(image), picture);
        // A picture with no width must give a null image, though its height is 4.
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
        // Drawn with a face the machine has, stored back under its own name.
        QVERIFY(QFontDatabase::hasFamily(QFontInfo(label.font()).family()));
        // A QFont holds no colour, so it is handed over separately, and Qt::red must return as the
        // 0x0000FF set above.
        QCOMPARE(ToFontRecord(label.font(), Qt::red), font);
        QCOMPARE(label.font().pointSize(), 14);
        QVERIFY(label.font().bold() && label.font().underline() && !label.font().italic());
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));

        // The label first gets a face and size of its own, so the effect of an empty record shows:
        // the face stays, while size 0 replaces 17 with the application's size.
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPointSize(17);
        label.setFont(serif);
        const ShrRec plain; // a new test's font: no face, size 0
        ApplyTestFont(label, plain);
        QCOMPARE(label.font().family(), QStringLiteral("DejaVu Serif")); // the face stays
        QCOMPARE(label.font().pointSize(), QApplication::font().pointSize());
        QCOMPARE(ToQColor(0x00FF0000), QColor(Qt::blue));
    }

    void answerRowsMakeRoomForTheirCaptions_data() {
        QTest::addColumn<bool>("checkBoxes");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QStringList>("captions");
        // The ampersand is there because a button takes a single one as a shortcut mark.
        // PlainCaption prepares the text for the button, while the expected height is measured
        // from the raw caption.
        QTest::newRow("one line each") << false << 12 << QStringList{"1. a", "2. b & c", "3. d"};
        QTest::newRow("two lines at 12 pt")
            << false << 12 << QStringList{"1. a", "2. " + Words(20), "3. c", "4. " + Words(20)};
        QTest::newRow("check boxes, two lines at 12 pt")
            << true << 12 << QStringList{"А. " + Words(20), "Б. b"};
        QTest::newRow("several lines at 18 pt")
            << true << 18 << QStringList{"А. " + Words(40), "Б. " + Words(12)};
    }

    // Rows one under another, none over the next; a caption that takes one
    // line keeps the usual row, a longer one gets a row that holds all of it.
    void answerRowsMakeRoomForTheirCaptions() {
        QFETCH(bool, checkBoxes);
        QFETCH(int, pointSize);
        QFETCH(QStringList, captions);
        constexpr int width = 600;
        // The area owns the buttons as their parent and deletes them when the test ends; the
        // vector only points to them.
        QWidget area;
        QFont font = area.font();
        font.setPointSize(pointSize);
        std::vector<QAbstractButton*> buttons;
        for (const QString& caption : captions) {
            // The cast gives both branches a common type, since pointers to the two button classes
            // do not convert to each other.
            QAbstractButton* button = checkBoxes
                                          ? static_cast<QAbstractButton*>(
                                                new WrappingCheckBox(PlainCaption(caption), &area))
                                          : new WrappingRadioButton(PlainCaption(caption), &area);
            button->setFont(font);
            buttons.push_back(button);
        }

        const int end = StackAnswerRows(buttons, 4, 10, width);

        // Follows the y where the next row must start, beginning with the 10 passed in. Comparing
        // each row's corner with it catches gaps as well as overlaps.
        int top = 10;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const QRect row = buttons[i]->geometry();
            QCOMPARE(row.topLeft(), QPoint(4, top));
            QCOMPARE(row.width(), width);
            // The height of 10000 leaves the width as the only limit, so the result is the height
            // the text needs when wrapped at 600.
            const int textHeight =
                QFontMetrics(font)
                    .boundingRect(0, 0, width, 10000, Qt::TextWordWrap, captions[i])
                    .height();
            // Less than two line spacings means one line: with a spacing of 20, a text 20 high
            // keeps AnswerRowHeight, and a text of three lines needs a row higher than itself.
            if (textHeight < QFontMetrics(font).lineSpacing() * 2)
                QCOMPARE(row.height(), AnswerRowHeight);
            else
                QVERIFY2(row.height() > textHeight, qPrintable(captions[i]));
            // QRect's bottom is the last row of pixels inside it: a row at 10 and 30 high has its
            // bottom at 39, so the next starts at 40. After the last row this is also the value
            // StackAnswerRows must return.
            top = row.bottom() + 1;
        }
        QCOMPARE(end, top);
    }

    void qtsOwnDialogsSpeakRussian() {
        QFileDialog dialog;
        // Only the dialog Qt draws itself has QLabel children to read; a native one would leave
        // the list empty.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList captions;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            captions << label->text();
        QVERIFY2(captions.contains(QStringLiteral("Перейти к:")), qPrintable(captions.join('|')));
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The ampersand marks the shortcut letter and may stand anywhere in the caption, so it is
        // taken out first. Cancel is compared as it is and must carry none.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Нет"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        // The type column: texts Qt's own translations lack.
        const QFileIconProvider types;
        QCOMPARE(types.type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
        QCOMPARE(types.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("Диск"));
    }

    void anEscapedErrorIsShownAndTheProgramGoesOn() {
        Thrower thrower;
        QString shown;
        DialogScript script;
        // The answer is arranged before the event is sent, because the box comes up and closes
        // while sendEvent is still running. `shown` is read right after it.
        script.PressInBox(QMessageBox::Ok, &shown);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QVERIFY(shown.contains("/tmp/x.test"));
        QVERIFY(shown.contains("Permission denied"));
        // The name is the one main passed to Application, still in place after the error.
        QCOMPARE(QApplication::applicationDisplayName(), QString::fromUtf8("Проверка"));
    }

    void fileErrorsSpeakRussian_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << ENOSPC << QStringLiteral("На диске нет места");
        QTest::newRow("no rights") << EACCES << QStringLiteral("Нет прав доступа");
        QTest::newRow("read-only disk")
            << EROFS << QStringLiteral("Диск доступен только для чтения");
        QTest::newRow("missing") << ENOENT << QStringLiteral("Нет такого файла или папки");
        // This code has no Russian text of its own, so the system's message comes through. The row
        // depends on that exact English wording.
        QTest::newRow("rare: the system's text")
            << EXDEV << QStringLiteral("Invalid cross-device link");
    }

    void fileErrorsSpeakRussian() {
        QFETCH(int, code);
        QFETCH(QString, reason);
        try {
            ThrowSystemError("/tmp/x.test", code);
        } catch (const FileError& error) {
            // The text has three lines: a heading, the path and the reason. Only the reason
            // changes from row to row.
            QCOMPARE(ErrorText(error), QStringLiteral("Ошибка файла\n/tmp/x.test\n") + reason);
        }
    }
};

// Written out instead of QTEST_MAIN, which would make a plain Qt application object. The
// Application must exist before a test makes a widget and outlive them all. The exit code is the
// number of failed tests, so 0 means that all passed.
int main(int argc, char** argv) {
    Application app(argc, argv, QString::fromUtf8("Проверка"));
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
