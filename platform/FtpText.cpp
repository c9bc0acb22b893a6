#include "FtpText.h"

#include <cstring>

// Both work on whole runs between line ends: one memchr finds the next end,
// one memcpy copies the run, into room reserved once for the chunk.

void AsciiToNetwork::convert(const char *in, qsizetype size, QByteArray *out)
{
    const qsizetype start = out->size();
    out->resize(start + 2 * size);   // at worst every byte is an LF
    char *o = out->data() + start;
    const char *p = in;
    const char *const end = in + size;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *runEnd = nl ? nl : end;
        std::memcpy(o, p, size_t(runEnd - p));
        o += runEnd - p;
        if (!nl)
            break;
        *o++ = '\r';
        *o++ = '\n';
        p = nl + 1;
    }
    out->truncate(o - out->constData());
}

void AsciiFromNetwork::convert(const char *in, qsizetype size, QByteArray *out)
{
    if (size <= 0)
        return;
    const qsizetype start = out->size();
    out->resize(start + size + 1);   // a pending CR may come out too
    char *o = out->data() + start;
    const char *p = in;
    const char *const end = in + size;
    if (m_pendingCr) {
        m_pendingCr = false;
        if (*p == '\n') {
            *o++ = '\n';
            ++p;
        } else {
            *o++ = '\r';
        }
    }
    while (p < end) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        const char *runEnd = cr ? cr : end;
        std::memcpy(o, p, size_t(runEnd - p));
        o += runEnd - p;
        if (!cr)
            break;
        if (cr + 1 == end) {
            m_pendingCr = true;   // the next chunk says what it was
            p = end;
        } else if (cr[1] == '\n') {
            *o++ = '\n';
            p = cr + 2;
        } else {
            *o++ = '\r';
            p = cr + 1;
        }
    }
    out->truncate(o - out->constData());
}

void AsciiFromNetwork::finish(QByteArray *out)
{
    if (m_pendingCr)
        out->append('\r');
    m_pendingCr = false;
}
