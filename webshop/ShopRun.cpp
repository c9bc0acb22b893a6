#include "ShopRun.h"

#include "core/Globales.h"
#include "core/ShopFiles.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramFolder.h"
#include "webshop/PageWriter.h"
#include "webshop/RunFileList.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

int SiteLanguageIndex(const QVector<SiteLanguage> &languages, const QString &programLanguage, const QString &storedLangHtm)
{
    int index = 3;
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).code == programLanguage)
            index = i;
    }
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).code == storedLangHtm)
            return i;
    }
    return index < languages.size() ? index : -1;
}

void CompleteSnapshot(ShopSnapshot &s, const QString &catalogueLanguage, const QString &outputDir)
{
    s.signature = ShopSignature(sProgramHomePage);
    s.homePage = sProgramHomePage;
    s.author = sLoginUtilisateur;
    s.info = clInfo;
    s.texts = LanguageSection(catalogueLanguage, QStringLiteral("CATALOG"));
    s.currency = sMonnaieProgramme;
    s.programLanguage = sLangueProgramme;
    s.programDir = ProgramFolder::path();
    s.outputDir = outputDir;
    s.runList = ShopFiles::runListFile();
    s.outputUsable = !outputDir.isEmpty() && IsRealFolder(outputDir) && IsRealFolder(QDir(outputDir).filePath(ImagesFolder));
    s.year = QDate::currentDate().year();
}

bool CopyPickedLogo(const QString &outputDir, const QString &logoBox, const FolderWait &wait)
{
    RunFileList files(outputDir, ShopFiles::runListFile(), FolderWork::Logo, wait);
    if (files.refused())
        return false;
    QSet<QString> inPlace;
    try {
        const FilesInPlace named = ReadFilesInPlace(cnxBase, outputDir, {logoBox, clInfo.value(INFO_LOGO - 1)});
        files.protect(named.keys);
        inPlace = named.pictureNames();
    } catch (const AppError &) {
        // A catalogue that cannot be read: what the list tells is left alone.
    }
    CopyLogo(outputDir, logoBox, files, nullptr, NamesTheLogoLeaves(ProgramFolder::path(), inPlace, &files));
    files.settle();
    return true;
}

OutputFolders PrepareShopOutput(RunReport *report, const QString &logoBox, const FolderWait &wait)
{
    const QString logo = clInfo.value(INFO_LOGO - 1);
    // The files the catalogue names in the folder stay, whatever a list
    // tells of them.
    QSet<FileKey> named;
    try {
        named = ReadFilesInPlace(cnxBase, ShopFiles::outputFolder(), {logo, logoBox}, false).keys;
    } catch (const AppError &) {
        // Only pages are removed here: a run tells the catalogue's failure.
    }
    QStringList failed;
    QStringList kept;
    const OutputFolders folders = PrepareOutputFolder(ProgramFolder::path(), logo, &failed, &kept, named, wait);
    for (const QString &name : std::as_const(failed))
        report->addFile(name, RunReport::Reason::Unwritable);
    for (const QString &name : std::as_const(kept))
        report->addKept(name);
    if (!folders.usable)
        report->addFile(QStringLiteral("temp"), RunReport::Reason::Unwritable);
    if (folders.list != ListState::Whole) {
        report->list = folders.list;
        report->listName = QFileInfo(ShopFiles::runListFile()).fileName();
    }
    return folders;
}

namespace {

// A number field's text as the window shows it: tidied to its format, or
// empty when it is no number.
QString NumberText(const QString &text, const char *format)
{
    double v = 0;
    return ParseNumberText(text, &v) ? FormatNumber(v, QLatin1String(format)) : QString();
}

// A page text as a text box gives it back: CR LF line breaks.
QString BoxText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

}

ShopSnapshot LoadShopSnapshot(const DbConnectionPtr &cnx, RunReport *report, const FolderWait &wait)
{
    ShopSnapshot s;
    QVector<SiteLanguage> languages;
    try {
        languages = ReadSiteLanguages(cnx);
    } catch (const AppError &e) {
        report->addFile(QStringLiteral("RemplirCb"), RunReport::Reason::Failed, e.boxText());
    }
    PublishingParams &p = s.params;
    const QString shopName = clInfo.isEmpty() ? QString() : clInfo.at(INFO_NOM - 1);
    LoadPublishingParams(p, shopName, sMonnaieProgramme);
    p.optFrais = NumberText(p.optFrais, "######.##");
    p.optTaxe = NumberText(p.optTaxe, "###.##");
    p.minCmd = NumberText(p.minCmd, "######.##");
    for (QString *t : {&p.message, &p.modalite, &p.expedition, &p.privacy, &p.keyword, &p.description})
        *t = BoxText(*t);
    const int index = SiteLanguageIndex(languages, sLangueProgramme, p.langHtm);
    if (index >= 0)
        s.langueNom = languages.at(index).name;
    if (p.langHtm.isEmpty())
        p.langHtm = sLangueProgramme;
    if (p.temp.isEmpty())
        p.temp = QStringLiteral("1");
    try {
        ReadFamilyGrid(cnx, &s.groupGrid);
    } catch (const AppError &e) {
        report->addFile(QStringLiteral("AfficherFamille"), RunReport::Reason::Failed, e.boxText());
    }

    const OutputFolders folders = PrepareShopOutput(report, p.logo, wait);
    CompleteSnapshot(s, index >= 0 ? languages.at(index).code : QString(), folders.output);
    return s;
}

namespace {

// What the opening told that a run does again (the fixed files' copies,
// what it kept of the owner's): the run tells it as it finds it then.
RunReport WithoutFixedFiles(RunReport report, const QString &programDir)
{
    QSet<QString> leaves;
    for (const QString &name : PreparedFileNames(programDir))
        leaves.insert(QFileInfo(name).fileName());
    report.kept.clear();
    report.notWritten.erase(std::remove_if(report.notWritten.begin(), report.notWritten.end(),
                                           [&](const RunReport::File &f) {
                                               return f.reason == RunReport::Reason::Unwritable && leaves.contains(f.name);
                                           }),
                            report.notWritten.end());
    return report;
}

}

ShopRunResult RunShopGeneration(const ShopSnapshot &snapshot, const DbConnectionPtr &cnx,
                                const std::function<void(int, int)> &progress, const RunReport &before, int threads,
                                const FolderWait &wait)
{
    RunFileList files(snapshot.outputUsable ? snapshot.outputDir : QString(), snapshot.runList, FolderWork::Run, wait);
    if (files.refused()) {
        ShopRunResult refused;
        refused.refused = true;
        return refused;
    }
    ShopGenerator gen(snapshot, cnx, &files);
    gen.report() = WithoutFixedFiles(before, snapshot.programDir);
    gen.setThreads(threads);
    gen.setProgress(progress);
    const bool search = snapshot.params.optSearch == 1;
    struct Step {
        const char *routine;
        void (ShopGenerator::*run)();
    };
    const Step steps[] = {
        {"GenererCart", &ShopGenerator::GenererCart},   {"GenererCheck", &ShopGenerator::GenererCheck},
        {"GenererHome", &ShopGenerator::GenererHome},   {"GenererContact", &ShopGenerator::GenererContact},
        {"GenererMenu", &ShopGenerator::GenererMenu},   {"GenererPages", &ShopGenerator::GenererPages},
        {"GenererSearch", &ShopGenerator::GenererSearch},
    };
    const int total = int(std::size(steps)) + 1;
    int done = 0;
    // The files the catalogue names in the folder (a product's picture, a
    // logo, read where they lie) are never replaced nor removed; when the
    // catalogue cannot be read, no picture is removed (GenererPages tells
    // the failure).
    QSet<QString> inPlace;
    if (snapshot.outputUsable) {
        try {
            files.protect(gen.ReadFilesInPlace().keys);
            files.keepCopiesOf(gen.ReadFilesInPlace().sources);
            inPlace = gen.PicturesInPlace();
        } catch (const AppError &) {
            files.protectAllPictures();
        }
        // The fixed files of the shop, as the opening copies them: one the
        // folder lacks (deleted to get the shipped one back) is there again.
        QStringList failed;
        CopyFixedFiles(snapshot.programDir, snapshot.info.value(INFO_LOGO - 1), files, &failed);
        for (const QString &name : std::as_const(failed))
            gen.report().addFile(name, RunReport::Reason::Unwritable);
        // Named before the logo's copy looks at the names of images/.
        files.commit();
    }
    // The logo the "Logo" box names goes into images/ as the picker copies
    // it (under another name when a file of the owner's holds its own, or a
    // picture the pages show); a logo that is not there is told, and the
    // pages get none, unless an earlier run's copy of it is there.
    const QString logo = InImages(snapshot.params.file);
    QString placed;
    if (!snapshot.params.file.isEmpty() && snapshot.outputUsable) {
        const LogoCopy copy = CopyLogo(snapshot.outputDir, snapshot.params.logo, files, &placed,
                                       NamesTheLogoLeaves(snapshot.programDir, inPlace));
        if (copy == LogoCopy::NoSource)
            gen.report().addFile(logo, RunReport::Reason::NoSource, snapshot.params.logo.trimmed());
        else if (copy == LogoCopy::Earlier)
            gen.report().addFile(InImages(placed), RunReport::Reason::EarlierCopy, snapshot.params.logo.trimmed());
        else if (copy == LogoCopy::Failed)
            gen.report().addFile(logo, RunReport::Reason::Unwritable);
        gen.setLogoFile(copy == LogoCopy::Copied || copy == LogoCopy::Earlier ? placed : QString());
        files.commit();
    }
    for (const Step &step : steps) {
        if (progress)
            progress(done, total);
        ++done;
        if (step.run == &ShopGenerator::GenererSearch && !search)
            continue;
        // A generator that fails is told; the next one runs.
        try {
            (gen.*step.run)();
        } catch (const AppError &e) {
            gen.report().addFile(QLatin1String(step.routine), RunReport::Reason::Failed, e.boxText());
        }
    }
    // What earlier runs wrote and this one did not goes, told with what the
    // opening removed and this run did not write again (the server still
    // has them); what the opening copies stays.
    QSet<QString> keep = PreparedFileNames(snapshot.programDir);
    if (IsPlainFileName(snapshot.params.file))
        keep.insert(logo);
    QStringList removed;
    if (!files.finish(keep, &removed) || !files.opened())
        gen.report().addFile(QFileInfo(snapshot.runList).fileName(), RunReport::Reason::Unwritable);
    files.tellUnwritten(gen.report());
    // The owner's files left in the way, each told once.
    for (const RunFileList::Kept &k : files.kept())
        gen.report().addKept(k.name, k.instead);
    for (const QString &name : std::as_const(removed))
        ++(ImagesLeaf(name).isEmpty() ? gen.report().removedPages : gen.report().removedPictures);

    ShopRunResult result;
    result.pages = gen.listePages();
    result.index = gen.indexRecherche();
    result.steps = gen.steps();
    result.report = gen.report();
    if (progress)
        progress(done, total);
    for (const QString &name : SaveParam(snapshot.params))
        result.report.addFile(name, RunReport::Reason::Unwritable);
    result.steps << QStringLiteral("SaveParam");
    if (progress)
        progress(total, total);
    return result;
}
