// Reading the picture files the question editor takes.

#include "platform/PictureFile.h"

#include "common/FileIO.h"
#include "common/TextSearch.h"
#include "platform/ImageConvert.h"
#include "platform/Metafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

QByteArray ReadBytes(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

[[noreturn]] void CannotDecode(const std::filesystem::path& path) {
    throw PictureError("Не удалось прочитать картинку " + path.string());
}

// `format` is what the name says; the content decides when it says otherwise.
QImage ReadImage(const QByteArray& bytes, const char* format, int quality = -1) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(true);
    if (quality >= 0)
        reader.setQuality(quality);
    return reader.read();
}

QImage OnWhite(const QImage& image) {
    QImage ground(image.size(), QImage::Format_RGB32);
    ground.fill(Qt::white);
    QPainter painter(&ground);
    painter.drawImage(0, 0, image);
    return ground;
}

} // namespace

PictureKind PictureKindOf(const std::string& fileName) {
    if (ContainsAny(fileName, {".jpg", ".jpeg"}))
        return PictureKind::Jpeg;
    if (ContainsAny(fileName, {".ico"}))
        return PictureKind::Icon;
    if (ContainsAny(fileName, {".emf", ".wmf"}))
        return PictureKind::Metafile;
    if (ContainsAny(fileName, {".bmp", ".png"}))
        return PictureKind::Bitmap;
    return PictureKind::None;
}

Bitmap LoadPictureFile(const std::filesystem::path& path, PictureKind kind) {
    if (kind == PictureKind::None)
        return {};
    const QByteArray bytes = ReadBytes(path);
    QImage image;
    switch (kind) {
    case PictureKind::Jpeg:
        image = ReadImage(bytes, "jpeg", 100);
        break;
    case PictureKind::Icon:
        image = ReadImage(bytes, "ico");
        break;
    case PictureKind::Metafile:
        image = DrawMetafileOnWhite(bytes);
        break;
    case PictureKind::Bitmap:
        image = ReadImage(bytes, nullptr);
        break;
    case PictureKind::None:
        break;
    }
    if (image.isNull())
        CannotDecode(path);
    if (kind == PictureKind::Icon)
        image = OnWhite(image);
    return FromQImage(image);
}
