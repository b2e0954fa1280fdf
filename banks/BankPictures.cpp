// Pictures brought in from a bank, read no larger than a test keeps them.

#include "banks/BankPictures.h"

#include "platform/ImageConvert.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// The largest size of these proportions within MaxPicturePixels.
QSize KeptSize(const QSize& size) {
    const double scale =
        std::sqrt(double(MaxPicturePixels) / (double(size.width()) * size.height()));
    return {std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))};
}

} // namespace

BankPicture ReadBankPicture(const QByteArray& file) {
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    BankPicture result;
    result.FileSize = reader.size();
    if (result.FileSize.isEmpty())
        return result;
    const qint64 pixels = qint64(result.FileSize.width()) * result.FileSize.height();
    const bool reduce = pixels > MaxPicturePixels;
    if (reduce) {
        const bool readReduced = reader.supportsOption(QImageIOHandler::ScaledSize);
        result.TooLarge = pixels > file.size() * (readReduced ? MaxPixelsPerByte : 1);
        if (result.TooLarge)
            return result;
        if (readReduced)
            reader.setScaledSize(KeptSize(result.FileSize));
    }
    QImage image = reader.read();
    if (image.isNull())
        return result;
    if (reduce && image.size() != KeptSize(result.FileSize))
        image = image.scaled(KeptSize(result.FileSize), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    result.Picture = std::make_shared<Bitmap>(FromQImage(image));
    result.Picture->SetPixelFormat(Pixel24Bit);
    return result;
}

std::vector<PictureRef> ShownPictures(const TestRec& question) {
    std::vector<PictureRef> pictures;
    for (const PictureRef& picture : {question.Picture1, question.Picture2})
        if (pictures.size() < question.PictureCount && picture)
            pictures.push_back(picture);
    return pictures;
}

QByteArray PngOfPicture(const Bitmap& picture) {
    const QImage image = ToQImage(picture);
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}
