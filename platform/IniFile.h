#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One entry of a section, for writing several at once.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

// INI reader/writer for the language files. QSettings does not fit those
// files: it reorders entries, escapes values and treats "," and ";" specially.
//
// Dialect:
// - UTF-8 text (a leading byte-order mark is skipped and kept); "\n" or
//   "\r\n" line ends, kept as found when the file is written back.
// - "[name]" opens a section; "key=value" is an entry of the current
//   section. The key is the text before the first "=" without surrounding
//   blanks; the value is everything after the first "=", untouched (it may
//   hold "=" and may be empty). Names are compared exactly (case counts).
// - Lines starting with ";" or "#", blank lines, other lines and entries
//   before the first section are kept but belong to no entry.
// - A missing file reads as a file without sections.
//
// Files read are kept parsed in memory, shared by every IniFile of the same
// path, while the file on disk keeps its identity, size and modification and
// change times (to the nanosecond). A write by this class drops the kept copy
// of its file. A file changed less than a few seconds before it was read,
// whose times could still miss an edit of the same size, is compared byte for
// byte with the kept copy at each call until it is older; so every change,
// ours or anyone else's, is seen by the next call. A write puts the entry
// where it stands, or after the last entry of its section (a missing section
// is added at the end of the file), and the file on disk holds the change
// when the call returns.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path) : m_path(path) {}

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    // The entry's text; "" when the file, the section or the key is missing.
    QString read(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;

    // Number of entries of a section in file order; 0 when it is missing.
    int count(const QString &section) const;
    // The index-th entry (from 1) of a section; false when there is none.
    bool entry(const QString &section, int index, QString *key, QString *value) const;
    QStringList keys(const QString &section) const;
    QStringList sections() const;

    // Writes one entry. A value is one line: line breaks become spaces.
    // Returns false when the key cannot be an INI key (empty, or holding
    // "=" or a line break), the section name is unusable, the file is there
    // but cannot be read as UTF-8 text, or the file could not be written (the
    // file is then left as it was).
    bool write(const QString &section, const QString &key, const QString &value);
    // Writes several entries, each as write() does, with one write of the
    // file; when one of them is refused nothing is written.
    bool writeAll(const QVector<IniEntry> &entries);

private:
    QString m_path;
};
