/*
 * Checks text at the character level: control characters are found in UTF-16 code units by one
 * shared predicate, and UTF-8 is validated by walking each sequence from its lead byte.
 */
#include "data/TextCheck.h"

#include <algorithm>

namespace {

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // C0 is below U+0020 (tab and line feed included), and DEL through C1 is 0x7F–0x9F; code units
    // are tested, so a surrogate half never counts.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

bool HasControlCharacters(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControlCharacter);
}

qsizetype ControlCharacterCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), isControlCharacter);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    qsizetype i = 0;
    // Empty input passes; lead bytes C0, C1, F5–FF and a stray continuation byte 80–BF are
    // refused.
    while (i < bytes.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte, which rules out overlong
        // forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
        qsizetype length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        // Example: E0 80 80 fails here, as 80 is below the A0 floor that E0 sets.
        if (byte(i + 1) < low || byte(i + 1) > high)
            return false;
        for (qsizetype k = 2; k < length; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}
