#pragma once

#include "Bitmap.h"

#include <QImage>

// Our pictures keep red in the low byte of each pixel; QImage keeps blue there.

// A 32-bit RGB image; a null image when the picture is empty or too large to draw.
QImage ToQImage(const Bitmap& picture);
// The picture's pixel format follows the image's depth.
Bitmap FromQImage(const QImage& image);
