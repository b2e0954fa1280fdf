// Renders an SVG icon into a square PNG of the given size; the build makes the
// installed icon sizes with it.
//   render-icon IN.svg OUT.png SIZE

#include <cstdio>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool sizeRead = false;
    const int size = arguments.size() == 4 ? arguments[3].toInt(&sizeRead) : 0;
    if (!sizeRead || size <= 0) {
        std::fputs("usage: render-icon IN.svg OUT.png SIZE\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: %s is not a readable SVG picture\n",
                     qPrintable(arguments[1]));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!image.save(arguments[2], "PNG")) {
        std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
