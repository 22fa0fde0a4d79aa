/*
 * Decodes JPEG bytes into an RGB image, reading the header for the size before the pixels.
 */
#include "core/JpegPicture.h"

#include <QScopeGuard>

#include <turbojpeg.h>

std::optional<QImage> DecodeJpeg(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return std::nullopt;
    // Frees the decoder on every return below.
    const auto release = qScopeGuard([handle] { tjDestroy(handle); });
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) != 0 || width <= 0
        || height <= 0)
        return std::nullopt;
    // Format_RGB888 has the byte order of TJPF_RGB. Qt pads rows to four bytes, so a width of 5
    // takes 16 bytes rather than 15; bytesPerLine below tells the decoder this.
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return std::nullopt;
    // A warning (a damaged but readable stream) counts as a failure too: only whole pictures pass.
    if (tjDecompress2(handle, data, size, image.bits(), width, int(image.bytesPerLine()), height, TJPF_RGB, 0) != 0)
        return std::nullopt;
    return image;
}
