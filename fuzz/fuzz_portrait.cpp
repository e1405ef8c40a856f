// The portrait loader on arbitrary bytes: the completeness check, then the decoder for what
// passes it, as the image box does.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "widgets/gif_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!marrowick::isCompleteGif({data, size})) return 0;
    QImage image;
    image.loadFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
        "GIF");
    return 0;
}
