#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Per-user settings store: text values addressed by (application, section,
// key). Each application is one INI file in the store's folder
// (<config>/talvorine/<APPLICATION>.ini), each section one group.
// A write is on disk before the call returns.
namespace SettingsStore {

// Folder of the store; by default the user's configuration folder.
QString rootFolder();
// Tests point the store at a folder of their own; empty restores the default.
void setRootFolder(const QString &folder);

QString filePath(const QString &application);

bool contains(const QString &application, const QString &section, const QString &key);
QString read(const QString &application, const QString &section, const QString &key,
             const QString &defaultValue = QString());
// Returns false when the value could not be written.
bool write(const QString &application, const QString &section, const QString &key,
           const QString &value);
// Several values of one application with one write of its file.
struct Entry {
    QString section;
    QString key;
    QString value;
};
bool writeAll(const QString &application, const QVector<Entry> &entries);
bool remove(const QString &application, const QString &section, const QString &key);
// Keys of a section, and the sub-sections of a section ("" for the top).
QStringList keys(const QString &application, const QString &section);
QStringList sections(const QString &application, const QString &section);
// Removes a section with everything below it.
bool removeSection(const QString &application, const QString &section);

}
