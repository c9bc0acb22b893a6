#pragma once

#include <QByteArray>

// Line ends of ASCII transfers (TYPE A): the network form ends lines with
// CR LF (RFC 959, 3.1.1.1), local text files end them with LF. Every local
// LF goes out as CR LF and every CR LF that comes in becomes LF; any other
// byte, a lone CR included, passes as it is, so the two ways are exact
// inverses. Each object converts one file given in chunks of any size: a CR
// that ends a chunk waits for the next one.

class AsciiToNetwork
{
public:
    // Appends the network form of `in` to `out`.
    void convert(const char *in, qsizetype size, QByteArray *out);
};

class AsciiFromNetwork
{
public:
    // Appends the local form of `in` to `out`.
    void convert(const char *in, qsizetype size, QByteArray *out);
    // The end of the file: a CR still waiting is a lone CR.
    void finish(QByteArray *out);

private:
    bool m_pendingCr = false;
};
