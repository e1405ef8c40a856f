// iconpng: scales a pixel-art picture to square PNG icons without blurring its pixels.
// Usage: iconpng IN.gif OUT_DIR SIZE...   (writes OUT_DIR/SIZExSIZE.png)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

// The offscreen platform is set before the application object exists, because QGuiApplication
// picks its platform as it is constructed; the tool then runs without a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconpng IN.gif OUT_DIR SIZE...\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "iconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        // FastTransformation takes the nearest source pixel, so edges stay hard, and a picture
        // that is not square is stretched.
        const QImage icon = picture.convertToFormat(QImage::Format_ARGB32)
                                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // toInt yields 0 for text such as "big", so the size test also rejects arguments that are
        // not numbers.
        if (size <= 0 || !icon.save(dir.filePath(QStringLiteral("%1x%1.png").arg(size)))) {
            std::fprintf(stderr, "iconpng: cannot write the %s-pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
