/*
 * Carries settings to and from SettingsStore, addressed either by separate names or by a
 * SettingKey that also holds the default value. The list form of EcrireReglages groups its values
 * by application before writing. CreerSourceOdbc writes through the same store and builds its
 * driver path from the folder that RepertoireSysteme gets from Qt.
 */
#include "Reglages.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMap>

QString LireReglage(const QString &application, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    return SettingsStore::read(application, section, key, defaultValue);
}

void EcrireReglage(const QString &application, const QString &section, const QString &key,
                   const QString &value)
{
    SettingsStore::write(application, section, key, value);
}

QString LireReglage(const SettingKey &setting)
{
    return SettingsStore::read(setting.application, setting.section, setting.key, setting.defaultValue);
}

bool EcrireReglage(const SettingKey &setting, const QString &value)
{
    return SettingsStore::write(setting.application, setting.section, setting.key, value);
}

bool EcrireReglages(const QVector<QPair<SettingKey, QString>> &values)
{
    // One group for each application: three values for MORVELANTA and two for PLOVENA make two
    // writeAll calls. Entries of an application keep the caller's order, and an empty list writes
    // nothing and returns true.
    QMap<QString, QVector<SettingsStore::Entry>> byApplication;
    for (const auto &v : values)
        byApplication[v.first.application].append(SettingsStore::Entry{v.first.section, v.first.key, v.second});
    bool ok = true;
    // writeAll stands before "&& ok", so a failure for one application does not stop the writes of
    // the next ones, and ok stays false afterwards.
    for (auto it = byApplication.cbegin(); it != byApplication.cend(); ++it)
        ok = SettingsStore::writeAll(it.key(), it.value()) && ok;
    return ok;
}

void CreerSourceOdbc()
{
    const QString driver = RepertoireSysteme() + QStringLiteral("/odbcjt32.dll");
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("Driver"), driver);
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("DriverID"), QStringLiteral("25"));
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("FIL"), QStringLiteral("MS Access"));
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("SafeTransactions"), QStringLiteral("0"));
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("UID"), QStringLiteral("admin"));
    SettingsStore::write(APP_ODBC, SECTION_ODBC_SOURCES, QStringLiteral("MS Access Database"),
                         QStringLiteral("MIcrosoft Access Driver (*.mdb)"));
}

QString RepertoireSysteme()
{
    QString dir = QDir::cleanPath(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}
