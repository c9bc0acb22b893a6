#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The texts of one row of a table, kept one after the other in one string,
// so that a row costs one allocation however many columns it has (tables
// of tens of thousands of rows fill, copy and free quickly). Column c reads
// at(c); a column beyond size() reads "".
class TextRow
{
public:
    int size() const { return int(m_ends.size()); }
    QStringView at(int column) const;
    // True when every text of the row is "".
    bool allEmpty() const { return m_chars.isEmpty(); }

    // Room for this many characters in all, so that appending up to there
    // allocates nothing more.
    void reserve(int characters) { m_chars.reserve(characters); }
    int characters() const { return int(m_chars.size()); }

    // Adds the next column.
    void append(QStringView text);
    void appendUtf8(QByteArrayView utf8);
    // Sets one column, adding empty columns before it as needed.
    void set(int column, QStringView text);
    // Keeps the first columns, or adds empty ones up to that many.
    void resize(int columns);
    void clear();

private:
    int start(int column) const { return column == 0 ? 0 : m_ends[column - 1]; }

    QString m_chars;
    QVarLengthArray<int, 16> m_ends;   // where each column's text ends in m_chars
};
