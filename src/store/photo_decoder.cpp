#include "store/photo_decoder.h"

#include "core/coin_geometry.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace PhotoDecoder {

namespace {

// Start-of-frame markers of the sequential JPEG processes (Huffman and arithmetic coded); the
// other start-of-frame markers (progressive, lossless, hierarchical) need the whole frame.
bool isSequentialFrame(uchar marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
}

bool isFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The coin: the picture centred in its square, transparent outside the circle. A square picture
// (as the catalogue's photographs are) is masked where it lies: a zoomed one is ten megabytes, and
// a masked copy beside it doubled what a decode held at once.
QImage masked(QImage image)
{
    const int n = qMax(image.width(), image.height());
    if (image.width() == image.height()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    } else {
        QImage square(n, n, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter(&square).drawImage((n - image.width()) / 2, (n - image.height()) / 2, image);
        image = std::move(square);
    }
    // Wipes out everything outside the circle, leaving a smooth edge.
    QPainter painter(&image);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, n, n));
    outside.addEllipse(CoinGeometry::getClip(QSizeF(n, n), ViewClip::all, 1.0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
    painter.end();
    return image;
}

Result refused(const QString &why)
{
    return {QImage(), why};
}

} // namespace

JpegLayout jpegLayout(const QByteArray &bytes)
{
    const auto at = [&bytes](qsizetype i) { return uchar(bytes.at(i)); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return JpegLayout::NotJpeg;
    qsizetype pos = 2;
    int frameComponents = -1;
    bool sequential = false;
    // Segments up to the first scan; the entropy-coded data after it is never looked at.
    while (pos + 4 <= bytes.size()) {
        if (at(pos) != 0xFF)
            return JpegLayout::NotJpeg;
        const uchar marker = at(pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            pos += 2;
            continue;
        }
        if (marker == 0xD9) // end of image before any scan
            return JpegLayout::NotJpeg;
        const int length = (at(pos + 2) << 8) | at(pos + 3);
        if (length < 2 || pos + 2 + length > bytes.size())
            return JpegLayout::NotJpeg;
        const qsizetype body = pos + 4;
        if (isFrame(marker)) {
            if (length < 8)
                return JpegLayout::NotJpeg;
            sequential = isSequentialFrame(marker);
            frameComponents = at(body + 5);
        } else if (marker == 0xDA) {
            if (frameComponents < 0 || length < 3)
                return JpegLayout::NotJpeg;
            // A first scan that leaves out components means one scan per component.
            const int scanComponents = at(body);
            return sequential && scanComponents >= frameComponents ? JpegLayout::Sequential : JpegLayout::WholeFrame;
        }
        pos += 2 + length;
    }
    return JpegLayout::NotJpeg;
}

Result decode(const QByteArray &bytes, int side, bool round, const Budget &budget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Photographs only: formats whose size is known from the header before decoding.
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png")
        return refused(u"not a JPEG or PNG picture"_s);
    const QSize source = reader.size();
    if (!source.isValid())
        return refused(u"its size cannot be read: %1"_s.arg(reader.errorString()));
    const qint64 pixels = qint64(source.width()) * source.height();
    const bool streamed = format == "jpeg" && jpegLayout(bytes) == JpegLayout::Sequential;
    const qint64 allowed = streamed ? budget.streamedPixels : budget.wholeFramePixels;
    if (pixels > allowed)
        return refused(
            u"its header claims %1×%2 pixels, more than the %3 megapixels allowed for %4"_s.arg(source.width())
                .arg(source.height())
                .arg(allowed / 1000000)
                .arg(streamed               ? u"a sequential JPEG"_s
                         : format == "jpeg" ? u"a progressive or multi-scan JPEG"_s
                                            : u"a PNG"_s));
    // A JPEG given a smaller size decodes at a reduced scale, strip by strip.
    if (source.width() > side || source.height() > side)
        reader.setScaledSize(source.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return refused(u"it could not be decoded: %1"_s.arg(reader.errorString()));
    return {round ? masked(std::move(image)) : std::move(image), QString()};
}

} // namespace PhotoDecoder
