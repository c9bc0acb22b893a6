/*
 * Keeps text values in INI files, one per application, in the folder that rootFolder() gives. A
 * call opens its own QSettings on the file and turns section and key into one "/" path through
 * groupPath() and fullKey(). Calls that change something end with sync() and report the status
 * after it, so a failed write reaches the caller. What this code itself remembers between calls is
 * the folder given to setRootFolder().
 */
#include "SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString &overrideRoot()
{
    static QString folder;
    return folder;
}

// Group paths in QSettings use "/"; a section holding "/" or "\" would
// become nested groups, which is what the registry-style callers expect.
QString groupPath(const QString &section)
{
    // "\A\B\" becomes "A/B". The outer separators go because fullKey() puts its own between
    // section and key.
    QString g = section;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}

QString fullKey(const QString &section, const QString &key)
{
    const QString g = groupPath(section);
    return g.isEmpty() ? key : g + QLatin1Char('/') + key;
}

}

namespace SettingsStore {

QString rootFolder()
{
    // An empty override counts as none, so the default folder applies again.
    if (!overrideRoot().isEmpty())
        return overrideRoot();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("talvorine"));
}

void setRootFolder(const QString &folder)
{
    overrideRoot() = folder;
}

QString filePath(const QString &application)
{
    return QDir(rootFolder()).filePath(application + QStringLiteral(".ini"));
}

bool contains(const QString &application, const QString &section, const QString &key)
{
    QSettings s(filePath(application), QSettings::IniFormat);
    return s.contains(fullKey(section, key));
}

QString read(const QString &application, const QString &section, const QString &key,
             const QString &defaultValue)
{
    QSettings s(filePath(application), QSettings::IniFormat);
    const QVariant v = s.value(fullKey(section, key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool write(const QString &application, const QString &section, const QString &key,
           const QString &value)
{
    return writeAll(application, {Entry{section, key, value}});
}

bool writeAll(const QString &application, const QVector<Entry> &entries)
{
    // The folder may not exist before the first write, so it is made here.
    QDir().mkpath(rootFolder());
    QSettings s(filePath(application), QSettings::IniFormat);
    for (const Entry &e : entries)
        s.setValue(fullKey(e.section, e.key), e.value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool remove(const QString &application, const QString &section, const QString &key)
{
    QSettings s(filePath(application), QSettings::IniFormat);
    const QString k = fullKey(section, key);
    // A missing key is answered with false, without a write of the file.
    if (!s.contains(k))
        return false;
    s.remove(k);
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList keys(const QString &application, const QString &section)
{
    QSettings s(filePath(application), QSettings::IniFormat);
    const QString g = groupPath(section);
    if (!g.isEmpty())
        s.beginGroup(g);
    return s.childKeys();
}

QStringList sections(const QString &application, const QString &section)
{
    QSettings s(filePath(application), QSettings::IniFormat);
    const QString g = groupPath(section);
    if (!g.isEmpty())
        s.beginGroup(g);
    return s.childGroups();
}

bool removeSection(const QString &application, const QString &section)
{
    const QString g = groupPath(section);
    // QSettings takes an empty name in remove() as everything in the current group, here the whole
    // file, so an empty section is refused.
    if (g.isEmpty())
        return false;
    QSettings s(filePath(application), QSettings::IniFormat);
    s.remove(g);
    s.sync();
    return s.status() == QSettings::NoError;
}

}
