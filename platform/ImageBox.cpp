// A box showing one picture, stretched or at its own size.

#include "platform/ImageBox.h"

#include "platform/ImageConvert.h"

#include <climits>

#include <QMouseEvent>
#include <QPainter>

namespace {

// Stretched pictures are sampled at twice the box's size at most, which the
// smooth drawing then brings down to it.
constexpr int StretchSampling = 2;

QSize SizeOf(const Bitmap& picture) {
    return {int(std::min<std::uint32_t>(picture.Width(), INT_MAX)),
            int(std::min<std::uint32_t>(picture.Height(), INT_MAX))};
}

} // namespace

ImageBox::ImageBox(Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {}

void ImageBox::SetPicture(const Bitmap& picture) {
    picture_ = picture;
    image_ = QImage();
    imageMadeFor_ = QSize();
    update();
}

QRect ImageBox::ShownPart() const {
    const QRect whole(QPoint(0, 0), SizeOf(picture_));
    if (fit_ == Fit::Stretch)
        return whole;
    QRect box = rect();
    box.moveCenter(whole.center());
    return whole.intersected(box);
}

const QImage& ImageBox::ShownImage() {
    if (imageMadeFor_ == size())
        return image_;
    imageMadeFor_ = size();
    image_ = fit_ == Fit::Stretch ? SampledQImage(picture_, size() * StretchSampling)
                                  : ToQImage(picture_, ShownPart());
    return image_;
}

void ImageBox::paintEvent(QPaintEvent*) {
    const QImage& image = ShownImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    if (fit_ == Fit::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    } else {
        QRect place = image.rect();
        place.moveCenter(rect().center());
        painter.drawImage(place, image);
    }
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
