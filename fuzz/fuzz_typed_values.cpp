// The typed-value decoder: any JSON value, then the value written back and read again.
#include "fuzz_support.h"

#include "store/firestore_codec.h"

#include <QJsonObject>

CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument json = FuzzSupport::json(data, size);
    if (!json.isObject())
        return 0;
    const auto decoded = FirestoreCodec::decodeValue(json.object());
    FirestoreCodec::decodeFields(json.object());
    if (!decoded)
        return 0;
    // Whatever was read can be written, and reading that back changes nothing.
    QString problem;
    const auto encoded = FirestoreCodec::encodeValue(*decoded, &problem);
    FuzzSupport::check(encoded.has_value(), "a decoded value can be encoded");
    const auto again = FirestoreCodec::decodeValue(*encoded);
    FuzzSupport::check(again.has_value(), "an encoded value can be decoded");
    FuzzSupport::check(FirestoreCodec::encodeValue(*again) == encoded, "encoding is stable");
    return 0;
}
