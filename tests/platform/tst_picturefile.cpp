// Tests: reading picture files.

#include "common/FileIO.h"
#include "platform/PictureFile.h"
#include "tests/platform/MetafileSamples.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Checks PictureKindOf and LoadPictureFile on small files made in a temporary directory. Write
// stores given bytes, Save lets Qt encode an image, and Load picks the kind from the path and then
// reads the file. Functions ending in _data supply the rows for the test of the same name, and
// declaring the metatype lets PictureKind be a column there. Pixels are compared as numbers with
// red in the low byte, the reverse of Qt's qRgb.
Q_DECLARE_METATYPE(PictureKind)

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Red = 0x0000FF; // red in the low byte
constexpr std::uint32_t Green = 0x00FF00;

// Compares the three colour bytes one by one and allows a difference of 8 in each, for lossy
// formats. 0x0000FE is near Red, while 0x0900FF is not, because its blue byte is 9 away from 0.
bool Near(std::uint32_t colour, std::uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((colour >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

} // namespace

// Each kind of picture file from a small file made here.
class PictureFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        // A file that cannot be made stops the whole run, so a full disk is not mistaken for a
        // picture that fails to load.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        // The QFile closes as this returns, which flushes the bytes before Load opens the same
        // path.
        return file.fileName();
    }

    QString Save(const QString& name, const QImage& image, const char* format, int quality = -1) {
        const QString path = dir_.filePath(name);
        if (!image.save(path, format, quality))
            qFatal("cannot save %s", qPrintable(name));
        return path;
    }

    static Bitmap Load(const QString& path) {
        return LoadPictureFile(path.toStdString(), PictureKindOf(path.toStdString()));
    }

private slots:
    void kindFollowsTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureKind>("kind");
        QTest::newRow("jpg") << "a.jpg" << PictureKind::Jpeg;
        QTest::newRow("upper-case JPEG") << "PHOTO.JPEG" << PictureKind::Jpeg;
        // The last extension does not decide here: a jpg earlier in the name wins over the closing
        // bmp.
        QTest::newRow("jpg before bmp") << "x.jpg.bmp" << PictureKind::Jpeg;
        QTest::newRow("icon") << "a.ico" << PictureKind::Icon;
        QTest::newRow("emf") << "a.emf" << PictureKind::Metafile;
        QTest::newRow("WMF") << "a.WMF" << PictureKind::Metafile;
        QTest::newRow("bmp") << "a.bmp" << PictureKind::Bitmap;
        QTest::newRow("png") << "screen.png" << PictureKind::Bitmap;
        QTest::newRow("gif") << "a.gif" << PictureKind::None;
        QTest::newRow("no extension") << "picture" << PictureKind::None;
    }

    void kindFollowsTheName() {
        QFETCH(QString, name);
        QFETCH(PictureKind, kind);
        QCOMPARE(PictureKindOf(name.toStdString()), kind);
    }

    void bitmapsComeAsTheyAre_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "b.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "b.png" << QByteArray("png");
    }

    void bitmapsComeAsTheyAre() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        // Three pixels of 3 bytes make a row of 9, which a BMP pads to 12. The odd width and the
        // marked pixel in the second row thus expose mistakes in padding or row order.
        QImage image(3, 2, QImage::Format_RGB888);
        image.fill(Qt::white);
        image.setPixel(1, 1, qRgb(0x12, 0x34, 0x56));
        const Bitmap picture = Load(Save(name, image, format));
        QCOMPARE(picture.Width(), 3u);
        QCOMPARE(picture.Height(), 2u);
        QCOMPARE(picture.PixelFormat(), std::uint8_t(Pixel24Bit));
        // Red 0x12 ends up in the low byte and blue 0x56 in the high one.
        QCOMPARE(picture.Pixel(1, 1), 0x563412u);
        QCOMPARE(picture.Pixel(0, 0), White);
    }

    void jpegIsDecoded() {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(qRgb(0xFF, 0, 0));
        // Even at quality 100 a JPEG may round its colours, hence Near instead of an exact
        // comparison.
        const Bitmap picture = Load(Save("photo.jpeg", image, "jpeg", 100));
        QCOMPARE(picture.Width(), 8u);
        QCOMPARE(picture.Height(), 6u);
        QVERIFY(Near(picture.Pixel(4, 3), Red));
    }

    void iconIsDrawnOnWhiteThroughItsMask() {
        QImage image(16, 16, QImage::Format_ARGB32);
        // One opaque pixel on a transparent ground: white at (0, 0) shows that the mask was
        // applied, red at (8, 8) that the picture was drawn.
        image.fill(Qt::transparent);
        image.setPixel(8, 8, qRgba(0xFF, 0, 0, 0xFF));
        const Bitmap picture = Load(Save("i.ico", image, "ico"));
        QCOMPARE(picture.Width(), 16u);
        QCOMPARE(picture.Pixel(0, 0), White);
        QCOMPARE(picture.Pixel(8, 8), Red);
    }

    void metafilesAreDrawnOnWhiteAtTheirOwnSize_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::uint32_t>("colour");
        QTest::newRow("enhanced") << "m.emf" << MetafileSamples::Enhanced(Red) << Red;
        QTest::newRow("placeable") << "m.wmf" << MetafileSamples::Placeable(Green) << Green;
        // The header's box and the rectangle both move by 100, so the picture must come out the
        // same as with the window at 0.
        QTest::newRow("placeable, window not at 0")
            << "n.wmf" << MetafileSamples::Placeable(Green, 100) << Green;
        // The content decides between the two.
        QTest::newRow("enhanced named .wmf") << "e.wmf" << MetafileSamples::Enhanced(Red) << Red;
    }

    void metafilesAreDrawnOnWhiteAtTheirOwnSize() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(std::uint32_t, colour);
        const Bitmap picture = Load(Write(name, bytes));
        // The enhanced sample is 41 x 31 pixels, its bounds being inclusive, and the placeable one
        // 40 x 30, so one range serves both.
        QVERIFY(picture.Width() >= 39 && picture.Width() <= 41);
        QVERIFY(picture.Height() >= 29 && picture.Height() <= 31);
        QCOMPARE(picture.Pixel(1, 1), White);
        QCOMPARE(picture.Pixel(picture.Width() - 2, picture.Height() - 2), White);
        // Both samples fill from 5 to about 35 across and 5 to 25 down, so (20, 15) lies well
        // inside and the corner pixels checked above lie outside.
        QCOMPARE(picture.Pixel(20, 15), colour);
        QCOMPARE(picture.Pixel(3, 15), White); // left of the rectangle: drawn at its own scale
    }

    // The header's bounds name the last column and row, not the width and height.
    void enhancedMetafilesKeepTheirLastColumnAndRow() {
        // With no inset the rectangle runs to 80 x 40 and fills the picture. Taking the bounds 79
        // and 39 for sizes would lose the column and row that (79, 39) checks.
        const Bitmap picture = Load(Write("exact.emf", MetafileSamples::Enhanced(Red, 79, 39, 0)));
        QCOMPARE(picture.Width(), 80u);
        QCOMPARE(picture.Height(), 40u);
        QCOMPARE(picture.Pixel(0, 0), Red);
        QCOMPARE(picture.Pixel(79, 39), Red);
        QCOMPARE(picture.Pixel(40, 20), Red);
    }

    void undecodableFilesAreReported_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("bmp") << "bad.bmp";
        QTest::newRow("jpeg") << "bad.jpg";
        QTest::newRow("icon") << "bad.ico";
        QTest::newRow("metafile") << "bad.wmf";
        QTest::newRow("empty metafile") << "empty.emf";
    }

    void undecodableFilesAreReported() {
        QFETCH(QString, name);
        // The prefix of the name picks the content: no bytes at all, or 300 equal bytes that form
        // no picture header.
        const QString path =
            Write(name, name.startsWith("empty") ? QByteArray() : QByteArray(300, '\x7F'));
        QVERIFY_THROWS_EXCEPTION(PictureError, Load(path));
    }

    void aMissingFileIsAFileError() {
        // A file that cannot be opened must raise another type than one that opens but cannot be
        // decoded.
        QVERIFY_THROWS_EXCEPTION(FileError, Load(dir_.filePath("missing.bmp")));
    }
};

QTEST_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
