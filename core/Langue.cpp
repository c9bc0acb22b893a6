/*
 * Finds a text by turning a language code into a file path and reading one section and key from
 * that file. Both public lookups end in readText, which tells the test recorder, lets
 * FichierLangue choose the file and reads it through IniFile. The codes come from the globals
 * sLangueProgramme and sLangueCatalogue, so a change of either takes effect at the next call. A
 * code outside LANGUES_PRODUIT gives an empty path, which the lookups test before they open
 * anything. The remaining functions maintain the user's copies and fit the locale and Qt's
 * translator to a language.
 */
#include "Langue.h"

#include "core/Globales.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserText.h"
#include "platform/UserDataFolder.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

QString fileName(const QString &code)
{
    return code + QStringLiteral(".qla");
}

// The texts of logic below the language files (error descriptions, the
// FTP client's messages...) are keys of MESSAGES, looked up when they are
// shown, in the program language like the program's other own texts.
[[maybe_unused]] const bool userTextsFromLanguageFiles = [] {
    // Installed by the initialiser of a static, so no start-up routine has to call it. The lambda
    // reads the program language at each lookup, not here, so the language may be set later.
    UserText::setLookup([](const QString &key) { return ProgramText(QStringLiteral("MESSAGES"), key); });
    return true;
}();

}

QString ShippedLanguageFile(const QString &code)
{
    if (!LANGUES_PRODUIT.contains(code))
        return QString();
    return ProgramFolder::file(fileName(code));
}

QString UserLanguageFile(const QString &code)
{
    if (!LANGUES_PRODUIT.contains(code))
        return QString();
    return UserDataFolder::file(fileName(code));
}

QString FichierLangue(const QString &code)
{
    const QString user = UserLanguageFile(code);
    if (user.isEmpty())
        return QString();
    return QFileInfo::exists(user) ? user : ShippedLanguageFile(code);
}

QString WritableLanguageFile(const QString &code)
{
    const QString user = UserLanguageFile(code);
    // An existing copy is returned untouched, so the shipped file never replaces texts the user
    // has edited.
    if (user.isEmpty() || QFileInfo::exists(user))
        return user;
    const QString shipped = ShippedLanguageFile(code);
    if (!QFileInfo(shipped).isFile() || !UserDataFolder::make())
        return QString();
    // The copy appears whole or not at all.
    return CopyWhole(shipped, user) ? user : QString();
}

QStringList UpdateUserLanguageFiles()
{
    QStringList failed;
    for (const QString &code : LANGUES_PRODUIT) {
        const QString userPath = UserLanguageFile(code);
        if (!QFileInfo::exists(userPath))
            continue;
        const IniFile shipped(ShippedLanguageFile(code));
        IniFile user(userPath);
        QVector<IniEntry> missing;
        for (const QString &section : shipped.sections()) {
            for (const QString &key : shipped.keys(section)) {
                if (!user.contains(section, key))
                    missing << IniEntry{section, key, shipped.read(section, key)};
            }
        }
        // The missing entries are written in one call, and a copy that lacks nothing is not
        // written. A failure only records the code; the loop goes on with the other languages.
        if (!missing.isEmpty() && !user.writeAll(missing))
            failed << code;
    }
    return failed;
}

QString ProgramLanguageFile()
{
    return FichierLangue(sLangueProgramme);
}

namespace {

// A static inside a function is built at its first use, so a lookup made during static
// initialisation already finds it ready.
TextLookupSeam::Recorder &lookupRecorder()
{
    static TextLookupSeam::Recorder recorder;
    return recorder;
}

}

void TextLookupSeam::install(Recorder recorder)
{
    lookupRecorder() = std::move(recorder);
}

namespace {

QString readText(const QString &code, const QString &section, const QString &key)
{
    // Told before the path is resolved, so lookups that find no file or no text are recorded too.
    if (lookupRecorder())
        lookupRecorder()(section, key);
    const QString path = FichierLangue(code);
    if (path.isEmpty())
        return QString();
    return IniFile(path).read(section, key);
}

}

QString LireTexte(const QString &section, const QString &key)
{
    return readText(bCatalogueOuvert ? sLangueCatalogue : sLangueProgramme, section, key);
}

QString ProgramText(const QString &section, const QString &key)
{
    return readText(sLangueProgramme, section, key);
}

short CompterTextes(const QString &section)
{
    const QString path = ProgramLanguageFile();
    if (path.isEmpty())
        return 0;
    const int n = IniFile(path).count(section);
    // A count too large for a short becomes 0 instead of wrapping: 32767 is returned as it is,
    // 32768 gives 0.
    return n > 32767 ? short(0) : short(n);
}

QLocale ProgramLocale()
{
    if (!LANGUES_PRODUIT.contains(sLangueProgramme))
        return QLocale::system();
    const QLocale language(sLangueProgramme.toLower());
    if (sPaysProgramme.size() == 2) {
        const QLocale both(sLangueProgramme.toLower() + QLatin1Char('_') + sPaysProgramme.toUpper());
        // Qt may settle on another locale when it does not know the pair, so the pair is kept only
        // if its language is still the one asked for. "FR" with "be" asks for "fr_BE".
        if (both.language() == language.language())
            return both;
    }
    return language;
}

bool LoadQtTranslations(const QString &code)
{
    // Owned by the application object, so it goes with it.
    static QPointer<QTranslator> installed;
    static QString installedCode;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    const bool known = LANGUES_PRODUIT.contains(code);
    // The catalogue in place is not loaded again. English never returns here, because it leaves no
    // translator installed.
    if (installed && known && installedCode == code)
        return true;
    if (installed) {
        // Taken out of the application before it is deleted; the QPointer then turns null by
        // itself, so the next call sees no stale translator.
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installedCode.clear();
    if (!known)
        return false;
    // Qt's own texts are English: nothing to install.
    if (code == QLatin1String("EN"))
        return true;
    // "qt_<language>" gathers the catalogues of Qt's modules.
    auto *translator = new QTranslator(app);
    if (!translator->load(QLocale(code.toLower()), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // The application is its parent and would otherwise keep the failed translator until exit.
        delete translator;
        return false;
    }
    installed = translator;
    installedCode = code;
    return true;
}
