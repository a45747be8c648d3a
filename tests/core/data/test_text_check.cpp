/*
 * The tests check the text checks with tables of cases. ControlCharacterCount and
 * HasControlCharacters must agree, and IsValidUtf8 must accept only well-formed UTF-8 byte arrays.
 */
#include "data/TextCheck.h"

#include <QByteArray>
#include <gtest/gtest.h>

TEST(TextCheck, ControlCharactersAreC0DeleteAndC1)
{
    struct Case {
        QString text;
        qsizetype controls;
    };
    // The counted set is C0 (U+0000 to U+001F, including tab, CR, LF and ESC), DEL U+007F and C1
    // U+0080 to U+009F. So "\r\n" counts 2, while U+00A0 and U+00BF, just past C1, and the emoji
    // written as two UTF-16 units count 0.
    const Case cases[] = {
        {QStringLiteral("NHY"), 0},
        {QStringLiteral("Æøå ASA – «nå»"), 0},
        {QStringLiteral("1\u00A0234,5"), 0},
        {QStringLiteral("A\tB"), 1},
        {QStringLiteral("A\r\nB"), 2},
        {QStringLiteral("\x1b[31mrød"), 1},
        {QString(QChar(0)) + QStringLiteral("x"), 1},
        {QStringLiteral("A\x7f"), 1},
        {QStringLiteral("A\u0085B\u009b"), 2},
        {QStringLiteral("A\u00a0B\u00bf"), 0},
        {QStringLiteral("A\U0001F600"), 0},
    };
    for (const Case &c : cases) {
        // The text is streamed after the expectation so that a failing case names itself.
        EXPECT_EQ(ControlCharacterCount(c.text), c.controls) << c.text.toStdString();
        EXPECT_EQ(HasControlCharacters(c.text), c.controls > 0) << c.text.toStdString();
    }
}

TEST(TextCheck, Utf8MustBeWellFormed)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // Empty input is valid. Rejected are truncated sequences, lone continuation bytes, overlong
    // forms of every length, encoded surrogates, code points above U+10FFFF and bytes that never
    // start a sequence.
    const Case cases[] = {
        {"", true},
        {"NHY", true},
        {"\xc3\xa6\xc3\xb8\xc3\xa5", true},          // æøå
        {"\xe2\x82\xac", true},                      // €
        {"\xef\xbf\xbd", true},                      // U+FFFD typed as such
        {"\xf0\x9f\x98\x80", true},                  // U+1F600
        {"\xf4\x8f\xbf\xbf", true},                  // U+10FFFF
        {"\xe6", false},                             // æ in Windows-1252
        {"a\xc3", false},                            // cut short
        {"\xc3\x28", false},                         // no continuation byte
        {"\x80", false},                             // stray continuation byte
        {"\xc0\xaf", false},                         // overlong "/"
        {"\xe0\x80\xaf", false},                     // overlong "/"
        {"\xf0\x80\x80\xaf", false},                 // overlong "/"
        {"\xed\xa0\x80", false},                     // surrogate U+D800
        {"\xf4\x90\x80\x80", false},                 // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\xff", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}
