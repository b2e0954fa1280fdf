#pragma once

#include "Bitmap.h"

#include <QImage>
#include <QWidget>

// A box showing one picture, either stretched to the box or centred at its
// own size. It holds its own copy of the picture.
class ImageBox : public QWidget {
    Q_OBJECT

public:
    enum class Fit { Stretch, Centre };

    explicit ImageBox(Fit fit, QWidget* parent = nullptr);

    const Bitmap& Picture() const { return picture_; }
    void SetPicture(const Bitmap& picture);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Fit fit_;
    Bitmap picture_;
    QImage image_;
};
