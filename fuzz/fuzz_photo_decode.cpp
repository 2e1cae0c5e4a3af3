// A photo server's bytes through the photo decoder with a small pixel budget: whatever the bytes,
// nothing crashes, a picture comes out only from a frame within its budget, never larger than
// the side asked for, and square with the coin's mask. The first byte picks the side and the mask.
#include "fuzz_support.h"

#include "store/photo_decoder.h"

#include <QBuffer>
#include <QImageReader>

CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int side = 1 + (data[0] & 0x7F);
    const bool round = data[0] & 0x80;
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    // Small enough that the fuzzer spends its time on the headers, not on decoding pixels.
    const PhotoDecoder::Budget budget{256 * 256, 128 * 128};
    const PhotoDecoder::Result result = PhotoDecoder::decode(bytes, side, round, budget);
    FuzzSupport::check(result.image.isNull() != result.refusal.isEmpty(), "a picture or a reason, never both");
    if (result.image.isNull())
        return 0;
    const QSize shown = result.image.size();
    FuzzSupport::check(shown.width() <= side && shown.height() <= side, "never larger than asked for");
    FuzzSupport::check(!round || shown.width() == shown.height(), "a masked coin is square");

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize frame = QImageReader(&buffer).size();
    const bool streamed = PhotoDecoder::jpegLayout(bytes) == PhotoDecoder::JpegLayout::Sequential;
    FuzzSupport::check(qint64(frame.width()) * frame.height()
                           <= (streamed ? budget.streamedPixels : budget.wholeFramePixels),
                       "decoded only within the pixel budget");
    return 0;
}
