#pragma once

#include "platform/DbConnection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// The world of a logic test (one that links the logic and platform
// libraries only): its own program folder (a copy of the built one:
// catalogue, language files and the other files the build lays out beside
// the program; CopyProgramFiles), its own settings store, its own user's
// data folder (not made yet, as on a fresh account; never the user's real
// one), fresh process-wide variables, Qt's own texts in English, a seam that
// counts (never does) the end of the program (ProgramEndSeam::count()) and
// the desktop's "open" recorded instead of done (openedUrls()).
// Everything is put back when it goes out of scope. Window tests use
// TestEnv (support/TestEnv.h), which adds the windows' seams.
class LogicTestEnv
{
public:
    enum Option { WithProgramFiles = 1, EmptyProgramFolder = 0 };
    explicit LogicTestEnv(Option option = WithProgramFiles);
    ~LogicTestEnv();
    LogicTestEnv(const LogicTestEnv &) = delete;
    LogicTestEnv &operator=(const LogicTestEnv &) = delete;

    QString programDir() const { return m_program.path(); }
    QString settingsDir() const { return m_settings.path(); }
    // The user's data folder (working catalogue, edited language files,
    // the web shop's files).
    QString dataDir() const;
    QString dataFile(const QString &name) const;
    QString file(const QString &name) const;
    QString catalogue() const { return file(QStringLiteral("talvorine.db")); }

    // Opens the test's catalogue as the shared connection cnxBase.
    DbConnectionPtr openCatalogue();
    // A session on it: the user logged in, in French, in France, in euros.
    DbConnectionPtr openFrenchSession(const QString &login);

    // Addresses handed to the desktop's "open" (none is opened).
    const QList<QUrl> &openedUrls() const { return *m_opened; }

    // The program folder of the build and the source tree.
    static QString builtProgramDir();
    static QString sourceDir();

private:
    QTemporaryDir m_program;
    QTemporaryDir m_settings;
    QTemporaryDir m_data;
    std::shared_ptr<QList<QUrl>> m_opened = std::make_shared<QList<QUrl>>();
};

// Copies a folder's files (recursively) into another folder, leaving out the
// files of the skipped names and the top-level folders of those names.
bool CopyFolder(const QString &from, const QString &to, const QStringList &skipNames = {});

// Copies what the build lays out in a program folder, without what using the
// program adds there (a test never starts from a user's run).
bool CopyProgramFiles(const QString &from, const QString &to);

// A list of texts written as UTF-8 literals.
QStringList L(std::initializer_list<const char *> texts);

// The program's source files (app, core and the subsystems' folders, not
// platform) whose names match one of the patterns ("*.cpp").
QStringList ProgramSourceFiles(const QStringList &patterns);

// Files of a test: writes the bytes (the test fails when the file cannot be
// opened), and reads a whole file ("" when there is none).
void WriteTestFile(const QString &path, const QByteArray &bytes);
QByteArray ReadTestFile(const QString &path);
// Every file below a folder, by its path from there, with its bytes.
QMap<QString, QByteArray> ReadTestTree(const QString &folder);
