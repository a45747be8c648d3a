#pragma once

// Taking a fuzzer's bytes apart: a few leading bytes choose options, the rest is the input.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // The next byte, or 0 when none is left.
    uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }

    // The next eight bytes as a double (any bit pattern, NaN and infinities too).
    double rawDouble()
    {
        double value = 0;
        const size_t n = m_size < sizeof value ? m_size : sizeof value;
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }

    // The bytes up to the next NUL (which is dropped), or all that is left.
    QByteArray part()
    {
        const void *nul = std::memchr(m_data, 0, m_size);
        const size_t n = nul ? size_t(static_cast<const uint8_t *>(nul) - m_data) : m_size;
        const QByteArray bytes(reinterpret_cast<const char *>(m_data), qsizetype(n));
        const size_t taken = nul ? n + 1 : n;
        m_data += taken;
        m_size -= taken;
        return bytes;
    }

    QByteArray rest()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(m_data), qsizetype(m_size));
        m_data += m_size;
        m_size = 0;
        return bytes;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
};

// A fixed today, so that a finding reproduces on any day.
inline QDate FuzzToday()
{
    return QDate(2024, 2, 29);
}

// A broken invariant: report it as the finding it is.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
