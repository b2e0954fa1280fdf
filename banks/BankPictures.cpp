#include "BankPictures.h"

#include "ImageConvert.h"

#include <QBuffer>
#include <QImage>

PictureRef PictureFromFile(const QByteArray& bytes) {
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return nullptr;
    auto picture = std::make_shared<Bitmap>(FromQImage(image));
    picture->SetPixelFormat(Pixel24Bit);
    return picture;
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
