// Broker transaction files, decoded and cut into lines as the import reads them from disk.
//
// Input: the file's bytes.

#include "FuzzInput.h"

#include "data/Codec1252.h"
#include "exchange/BrokerFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QStringList lines = splitLegacyLines(decodeLegacyText(input.rest()));
    const BrokerFile file = ReadBrokerLines(lines);

    FUZZ_CHECK(file.lines == lines.size());
    for (const BrokerSecurity &security : file.securities)
        FUZZ_CHECK(security.line >= 1 && security.line <= file.lines);
    for (const BrokerTrade &trade : file.trades) {
        FUZZ_CHECK(trade.line >= 1 && trade.line <= file.lines);
        FUZZ_CHECK(trade.isBuy() || trade.isSell());
        FUZZ_CHECK(!trade.currency.isEmpty() && trade.rate != 0);
        for (double number : {trade.quantity, trade.price, trade.rate, trade.amount, trade.brokerage})
            FUZZ_CHECK(std::isfinite(number));
        // A trade the import takes has what it needs.
        if (trade.error.isEmpty() && !trade.cancel)
            FUZZ_CHECK(!trade.code.isEmpty() && trade.date.isValid() && trade.quantity != 0);
        LagTransNr(trade);
        QPSTicker(trade.code);
    }
    return 0;
}
