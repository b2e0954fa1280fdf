#pragma once

#include "common/Bitmap.h"

#include <QImage>
#include <QWidget>

// A box showing one picture, either stretched to the box or centred at its
// own size. It holds the picture (sharing its pixels) and turns into an image
// only what it shows, once for each picture and size of the box.
class ImageBox : public QWidget {
    Q_OBJECT

public:
    enum class Fit { Stretch, Centre };

    explicit ImageBox(Fit fit, QWidget* parent = nullptr);

    const Bitmap& Picture() const { return picture_; }
    void SetPicture(const Bitmap& picture);

    // The part of the picture shown, in its pixels: all of it when stretched,
    // the middle of a centred picture larger than the box.
    QRect ShownPart() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What is drawn, made again when the picture or the box's size changed.
    const QImage& ShownImage();

    Fit fit_;
    Bitmap picture_;
    QImage image_;
    // The box's size when image_ was made for the picture; invalid when not.
    QSize imageMadeFor_;
};
