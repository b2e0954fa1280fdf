#pragma once

#include "common/Bitmap.h"

#include <QImage>
#include <QRect>

// Our pictures keep red in the low byte of each colour; QImage keeps blue there.
// Pictures are turned into images only where a window shows them, and only as
// much as it shows.

// A part of the picture at its own size as a 32-bit RGB image; a null image
// when the part is empty, too large to draw, or not inside the picture.
QImage ToQImage(const Bitmap& picture, const QRect& part);
// The whole picture.
QImage ToQImage(const Bitmap& picture);
// The picture cut down to at most `size`, a pixel taken at each step: for a
// box that stretches it, whose smooth drawing does the rest.
QImage SampledQImage(const Bitmap& picture, const QSize& size);

// The picture's pixel format follows the image's depth.
Bitmap FromQImage(const QImage& image);
