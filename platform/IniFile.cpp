#include "IniFile.h"

#include "WholeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool isSectionLine(const QString &trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
        && trimmed.endsWith(QLatin1Char(']'));
}

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}

IniFile::Parsed IniFile::load() const
{
    Parsed p;
    QFile file(m_path);
    if (m_path.isEmpty())
        return p;
    if (!file.open(QIODevice::ReadOnly)) {
        p.intact = !file.exists();
        return p;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        p.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        p.intact = false;
    if (text.contains(QStringLiteral("\r\n")))
        p.lineEnd = QStringLiteral("\r\n");
    p.lines = text.split(QLatin1Char('\n'));
    p.endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (p.endsWithNewline)
        p.lines.removeLast();
    for (QString &line : p.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }

    bool inSection = false;
    QString current;
    for (int i = 0; i < p.lines.size(); ++i) {
        const QString &line = p.lines.at(i);
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            current = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inSection = true;
            const int at = p.sectionOrder.indexOf(current);
            if (at < 0) {
                p.sectionOrder << current;
                p.sectionHeaderLine << i;
            } else {
                p.sectionHeaderLine[at] = i;
            }
            continue;
        }
        if (!inSection || trimmed.isEmpty() || isComment(trimmed))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        Entry e;
        e.section = current;
        e.key = line.left(eq).trimmed();
        e.value = line.mid(eq + 1);
        e.line = i;
        if (!e.key.isEmpty())
            p.entries << e;
    }
    return p;
}

QString IniFile::read(const QString &section, const QString &key) const
{
    const Parsed p = load();
    for (const Entry &e : p.entries) {
        if (e.section == section && e.key == key)
            return e.value;
    }
    return QString();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Parsed p = load();
    for (const Entry &e : p.entries) {
        if (e.section == section && e.key == key)
            return true;
    }
    return false;
}

int IniFile::count(const QString &section) const
{
    const Parsed p = load();
    int n = 0;
    for (const Entry &e : p.entries)
        n += e.section == section ? 1 : 0;
    return n;
}

bool IniFile::entry(const QString &section, int index, QString *key, QString *value) const
{
    const Parsed p = load();
    int n = 0;
    for (const Entry &e : p.entries) {
        if (e.section != section)
            continue;
        if (++n == index) {
            if (key)
                *key = e.key;
            if (value)
                *value = e.value;
            return true;
        }
    }
    return false;
}

QStringList IniFile::keys(const QString &section) const
{
    const Parsed p = load();
    QStringList out;
    for (const Entry &e : p.entries) {
        if (e.section == section)
            out << e.key;
    }
    return out;
}

QStringList IniFile::sections() const
{
    return load().sectionOrder;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    if (m_path.isEmpty() || k.isEmpty() || k.contains(QLatin1Char('=')) || k.contains(QLatin1Char('\n'))
        || k.contains(QLatin1Char('\r')) || isSectionLine(k) || isComment(k) || s.isEmpty()
        || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char(']'))) {
        return false;
    }
    Parsed p = load();
    // Writing back a file read with losses would spoil its other entries.
    if (!p.intact)
        return false;
    const QString line = k + QLatin1Char('=') + oneLine(value);

    int found = -1;
    int lastOfSection = -1;
    for (const Entry &e : p.entries) {
        if (e.section != s)
            continue;
        if (e.key == k && found < 0)
            found = e.line;
        lastOfSection = e.line;
    }
    if (found >= 0) {
        p.lines[found] = line;
    } else {
        const int sectionAt = p.sectionOrder.indexOf(s);
        if (sectionAt >= 0) {
            const int after = qMax(lastOfSection, p.sectionHeaderLine.at(sectionAt));
            p.lines.insert(after + 1, line);
        } else {
            if (!p.lines.isEmpty() && !p.lines.last().trimmed().isEmpty())
                p.lines << QString();
            p.lines << QLatin1Char('[') + s + QLatin1Char(']') << line;
        }
        p.endsWithNewline = true;
    }

    QString text = p.lines.join(p.lineEnd);
    if (p.endsWithNewline && !p.lines.isEmpty())
        text += p.lineEnd;
    QByteArray bytes = text.toUtf8();
    if (p.bom)
        bytes.prepend("\xEF\xBB\xBF");

    return WriteWholeFile(m_path, bytes);
}
