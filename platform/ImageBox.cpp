#include "ImageBox.h"

#include "ImageConvert.h"

#include <QMouseEvent>
#include <QPainter>

ImageBox::ImageBox(Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {}

void ImageBox::SetPicture(const Bitmap& picture) {
    picture_ = picture;
    image_ = ToQImage(picture_);
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    if (fit_ == Fit::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_);
    } else {
        QRect place = image_.rect();
        place.moveCenter(rect().center());
        painter.drawImage(place, image_);
    }
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
