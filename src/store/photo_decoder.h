#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Turns a photo's bytes into a picture at the size it is shown. A photo comes from a server the
// app does not control, and a few bytes of header can claim a frame of gigabytes that the image
// libraries size their own buffers from; so the frame's size is read first and a photo that
// would cost more than its budget is refused before a single pixel is decoded.
namespace PhotoDecoder {

struct Budget
{
    // A sequential JPEG is decoded in strips at a reduced scale, never holding its whole frame:
    // its size bounds only the time spent.
    qint64 streamedPixels = qint64(8192) * 8192;
    // A progressive or multi-scan JPEG, and a PNG, are held whole while they decode.
    qint64 wholeFramePixels = qint64(4096) * 4096;
};

struct Result
{
    QImage image;
    QString refusal; // why there is no image, for the log
};

// How a JPEG's frame is laid out, from its header segments: in one interleaved sequential scan
// (decodable strip by strip) or in scans that each go over the whole frame (progressive, or a
// sequential frame with one scan per component), which the decoder must hold whole.
enum class JpegLayout { NotJpeg, Sequential, WholeFrame };
JpegLayout jpegLayout(const QByteArray &bytes);

// Decodes `bytes` (JPEG or PNG) to fit a `side` square, never enlarging the source; with `round`
// the result is that square, transparent outside the coin's circle.
Result decode(const QByteArray &bytes, int side, bool round, const Budget &budget = {});

} // namespace PhotoDecoder
