/*
 * Gives a test its own program, settings and data folders by pointing process-wide overrides at
 * temporary directories, and clears those overrides in the destructor. The constructor resets the
 * globals, fills the program folder, then redirects the lookups and installs the seams. Since
 * globals, overrides and seams belong to the process, keep one environment alive at a time: the
 * end of one clears what another relies on. The free functions below copy, write and read back the
 * files that tests compare.
 */
#include "LogicTestEnv.h"

#include "core/Globales.h"
#include "core/Langue.h"
#include "core/ShopFiles.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ShellOpen.h"
#include "platform/UserDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

bool CopyFolder(const QString &from, const QString &to, const QStringList &skipNames)
{
    QDir src(from);
    if (!src.exists())
        return false;
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString rel = src.relativeFilePath(path);
        // A name is matched against the file's own name at any depth and against the first part of
        // its relative path. With "temp" skipped, temp/images/a.gif is left out, while
        // img/temp/a.gif is copied.
        if (skipNames.contains(fi.fileName()) || skipNames.contains(rel.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString dst = QDir(to).filePath(rel);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // QFile::copy refuses to overwrite, so an older copy has to go first.
        QFile::remove(dst);
        // The copy stands left of &&, so the remaining files are still copied after one failure,
        // and the result stays false.
        ok = QFile::copy(path, dst) && ok;
        // QFile::copy carries the source's permissions over; a read-only source would otherwise
        // give a test a file it cannot change.
        QFile(dst).setPermissions(QFile(dst).permissions() | QFileDevice::WriteOwner);
    }
    return ok;
}

bool CopyProgramFiles(const QString &from, const QString &to)
{
    // What earlier versions left beside the program (the web shop's output
    // folders and page texts, now in the user's data folder): a test starts
    // from what the build lays out. The program itself is not needed.
    QStringList skip = ShopFiles::pageTextNames();
    skip << QStringLiteral("catalog") << QStringLiteral("temp") << QStringLiteral("talvorine");
    return CopyFolder(from, to, skip);
}

LogicTestEnv::LogicTestEnv(Option option)
{
    ResetGlobals();
    if (option == WithProgramFiles)
        CopyProgramFiles(builtProgramDir(), m_program.path());
    ProgramFolder::setOverride(m_program.path());
    SettingsStore::setRootFolder(m_settings.path());
    UserDataFolder::setOverride(dataDir());
    LoadQtTranslations(QString());
    // Asking the program to end is counted, never done, in a test.
    ProgramEndSeam::reset();
    ProgramEndSeam::install([](int) {});
    // The handler shares ownership of the list and does not capture this, so it stays valid
    // whatever happens to the environment object.
    auto opened = m_opened;
    ShellOpenSeam::install([opened](const QUrl &url) {
        *opened << url;
        return true;
    });
}

LogicTestEnv::~LogicTestEnv()
{
    // The temporary directories are members, deleted after this body, so the overrides are cleared
    // while their folders still exist.
    ResetGlobals();
    ProgramFolder::setOverride(QString());
    SettingsStore::setRootFolder(QString());
    UserDataFolder::setOverride(QString());
    LoadQtTranslations(QString());
    ProgramEndSeam::install(nullptr);
    ShellOpenSeam::install(nullptr);
}

QString LogicTestEnv::file(const QString &name) const
{
    return QDir(m_program.path()).filePath(name);
}

QString LogicTestEnv::dataDir() const
{
    // QTemporaryDir creates its own directory at once; a name below it stays absent until
    // something makes it.
    return QDir(m_data.path()).filePath(QStringLiteral("data"));
}

QString LogicTestEnv::dataFile(const QString &name) const
{
    return QDir(dataDir()).filePath(name);
}

DbConnectionPtr LogicTestEnv::openCatalogue()
{
    auto cnx = std::make_shared<DbConnection>();
    cnx->open(catalogue());
    sCheminBase = catalogue();
    // The global and the caller share one connection, so statements run through either see the
    // same state.
    cnxBase = cnx;
    return cnx;
}

DbConnectionPtr LogicTestEnv::openFrenchSession(const QString &login)
{
    DbConnectionPtr cnx = openCatalogue();
    sLoginUtilisateur = login;
    sPaysProgramme = QStringLiteral("FR");
    sLangueProgramme = QStringLiteral("FR");
    sMonnaieProgramme = QStringLiteral("EUR");
    return cnx;
}

QString LogicTestEnv::builtProgramDir()
{
    // QStringLiteral needs a literal, so the build must define this macro as a quoted string.
    return QStringLiteral(TALVORINE_PROGRAM_DIR);
}

QString LogicTestEnv::sourceDir()
{
    return QStringLiteral(TALVORINE_SOURCE_DIR);
}

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

QStringList ProgramSourceFiles(const QStringList &patterns)
{
    QStringList files;
    for (const char *folder : {"app", "core", "mainwindow", "product", "webshop", "productlist", "ftp", "referencedata"}) {
        QDirIterator it(LogicTestEnv::sourceDir() + QLatin1Char('/') + QLatin1String(folder), patterns, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // QDirIterator promises no order; sorting makes the list the same on every machine.
    files.sort();
    return files;
}

void WriteTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed QVERIFY returns from this helper only: the test is marked failed, but the caller's
    // next lines still run.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadTestFile(const QString &path)
{
    QFile f(path);
    // An existing but empty file reads the same as an absent one; check existence separately where
    // it matters.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> ReadTestTree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys relative to the folder let snapshots taken at different times or from different
        // roots be compared directly.
        files.insert(dir.relativeFilePath(path), ReadTestFile(path));
    }
    return files;
}
