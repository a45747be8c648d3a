#include "data/NorwegianOrder.h"

#include "data/Database.h"

#include <sqlite3.h>

namespace {

// Where a code point sorts: its own value spread out, so that Æ, Ø and Å can take the places
// right after Z (and æ, ø, å after z) without changing the order of anything else.
quint64 sortWeight(char32_t codePoint)
{
    const auto after = [](char32_t letter, int place) { return quint64(letter) * 4 + place; };
    switch (codePoint) {
    case U'Æ':
        return after(U'Z', 1);
    case U'Ø':
        return after(U'Z', 2);
    case U'Å':
        return after(U'Z', 3);
    case U'æ':
        return after(U'z', 1);
    case U'ø':
        return after(U'z', 2);
    case U'å':
        return after(U'z', 3);
    default:
        return quint64(codePoint) * 4;
    }
}

// Reads the code points of UTF-16 text.
class Utf16Reader {
public:
    explicit Utf16Reader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    char32_t next()
    {
        const QChar unit = m_text.at(m_pos++);
        if (unit.isHighSurrogate() && !atEnd() && m_text.at(m_pos).isLowSurrogate())
            return QChar::surrogateToUcs4(unit, m_text.at(m_pos++));
        return unit.unicode();
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Reads the code points of UTF-8 text as SQLite hands it over; a byte that starts no sequence
// stands for itself.
class Utf8Reader {
public:
    Utf8Reader(const void *text, int size) : m_text(static_cast<const unsigned char *>(text)), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    char32_t next()
    {
        const unsigned char lead = m_text[m_pos++];
        const int following = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        if (following == 0 || m_pos + following > m_size)
            return lead;
        char32_t codePoint = lead & (0x3F >> following);
        for (int i = 0; i < following; ++i)
            codePoint = (codePoint << 6) | (m_text[m_pos++] & 0x3F);
        return codePoint;
    }

private:
    const unsigned char *m_text;
    int m_size;
    int m_pos = 0;
};

template <typename Reader>
int compareTexts(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const quint64 left = sortWeight(a.next());
        const quint64 right = sortWeight(b.next());
        if (left != right)
            return left < right ? -1 : 1;
    }
    // A text sorts before the longer texts it begins.
    return int(b.atEnd()) - int(a.atEnd());
}

int compareUtf8(void *, int sizeA, const void *a, int sizeB, const void *b)
{
    return compareTexts(Utf8Reader(a, sizeA), Utf8Reader(b, sizeB));
}

} // namespace

int CompareNorwegian(QStringView a, QStringView b)
{
    return compareTexts(Utf16Reader(a), Utf16Reader(b));
}

void RegisterNorwegianCollation(Database &db)
{
    const int rc = sqlite3_create_collation_v2(db.handle(), kNorwegianCollation.toUtf8().constData(), SQLITE_UTF8,
                                               nullptr, compareUtf8, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc);
}
