// Link texts of live prices and the replies to them, taken apart as the link update does.
//
// Input: the link text, then after a NUL the reply's bytes.

#include "FuzzInput.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"
#include "prices/LinkString.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // A link text is stored in a field of at most 255 characters.
    const QString link = QString::fromUtf8(input.part()).left(255);
    const QString reply = decodeLegacyText(input.rest());

    const std::optional<QStringList> candidates = LinkCandidates(link);
    if (!candidates)
        return 0;
    FUZZ_CHECK(!candidates->isEmpty());
    for (const QString &candidate : *candidates) {
        const std::optional<LinkRequest> request = LinkRequestOf(candidate);
        if (!request)
            continue;
        FUZZ_CHECK(request->row >= 0 && request->column >= 0);
        LinkApplication(request->topic);
        LinkTopicName(request->topic);
        const QString value = LinkValueOf(reply, *request);
        FUZZ_CHECK(std::isfinite(DecimalTextToNumber(value)));
        if (!request->selectsCell())
            FUZZ_CHECK(value.size() <= 200);
    }
    return 0;
}
