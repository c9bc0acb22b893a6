/*
 * Stores the texts end to end in m_chars, while m_ends holds running end offsets, so a column
 * starts where the one before it ends. Appending adds one offset; changing an earlier column
 * shifts the later ones. The last offset must stay equal to the length of m_chars.
 */
#include "TextRow.h"

#include <QStringDecoder>

QStringView TextRow::at(int column) const
{
    if (column < 0 || column >= size())
        return QStringView();
    const int from = start(column);
    return QStringView(m_chars).mid(from, m_ends[column] - from);
}

void TextRow::append(QStringView text)
{
    m_chars.append(text);
    m_ends.append(int(m_chars.size()));
}

void TextRow::appendUtf8(QByteArrayView utf8)
{
    // Decoded straight into the row: a UTF-8 text never has more UTF-16
    // units than bytes. Plain ASCII (most texts) is copied byte by byte.
    const qsizetype before = m_chars.size();
    m_chars.resize(before + utf8.size());
    QChar *out = m_chars.data() + before;
    qsizetype i = 0;
    for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i)
        out[i] = QLatin1Char(utf8[i]);
    if (i < utf8.size()) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out = decoder.appendToBuffer(out + i, utf8.sliced(i));
        // Drops the units reserved but not used: "aé" is 3 bytes but 2 units, so one goes.
        m_chars.truncate(out - m_chars.constData());
    }
    m_ends.append(int(m_chars.size()));
}

void TextRow::set(int column, QStringView text)
{
    if (column < 0)
        return;
    if (column >= size()) {
        // A column beyond the end reads as empty anyway, so the row does not grow.
        if (text.isEmpty())
            return;
        resize(column + 1);
    }
    const int from = start(column);
    const int length = m_ends[column] - from;
    m_chars.replace(from, length, text.data(), text.size());
    const int shift = int(text.size()) - length;
    // Later columns move by the same amount: with "ab" and "c", setting column 0 to "x" turns ends
    // 2, 3 into 1, 2.
    for (int c = column; c < size(); ++c)
        m_ends[c] += shift;
}

void TextRow::resize(int columns)
{
    columns = qMax(0, columns);
    if (columns < size()) {
        m_chars.truncate(columns == 0 ? 0 : m_ends[columns - 1]);
        m_ends.resize(columns);
        return;
    }
    const int end = int(m_chars.size());
    while (size() < columns)
        m_ends.append(end);
}

void TextRow::clear()
{
    m_chars.clear();
    m_ends.clear();
}
