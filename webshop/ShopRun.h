#pragma once

#include "platform/DbConnection.h"
#include "webshop/CatalogueData.h"
#include "webshop/PageWriter.h"
#include "webshop/RunReport.h"
#include "webshop/ShopFolderLock.h"
#include "webshop/ShopGenerator.h"

#include <functional>

// A generation run of the web shop, as logic: what the generator window's
// driver does when "&Valider" is pressed, and what its load prepares, for
// the window and for the headless run (tools/shoprun).

// The index of the site language that the load selects: the stored site
// language when it is one of the codes, else the program language when the
// table holds it, else the fourth language in name order; -1 when the list
// is too short for that.
int SiteLanguageIndex(const QVector<SiteLanguage> &languages, const QString &programLanguage, const QString &storedLangHtm);

// Fills what the window does not show from the program's state (signature,
// author, shop information, the CATALOG texts of the site language
// catalogueLanguage, currency, program language, home page, year) and
// checks the output folder. params, langueNom and groupGrid are the caller's.
void CompleteSnapshot(ShopSnapshot &snapshot, const QString &catalogueLanguage, const QString &outputDir);

// The copy the "..." button of the "Logo" box makes between runs: the
// picture the box names goes into images/ of outputDir through the list of
// the files runs wrote (CopyLogo), leaving alone the names the pages show
// and the files the catalogue names (NamesTheLogoLeaves), and the list is
// written anew. The folder is held for the copy (FolderWork::Logo); false
// when another holds it and wait gave up (nothing copied).
bool CopyPickedLogo(const QString &outputDir, const QString &logoBox, const FolderWait &wait = {});

// The load's output folder (PrepareOutputFolder, with the shop's logo of
// clInfo): the copies that failed, and temp when it is no usable folder,
// told in *report as files not written; the files of the owner's it left
// in place of its copies, as files kept.
// logoBox: the "Logo" box's picture, which stays when it lies in the folder.
// wait: as PrepareOutputFolder.
OutputFolders PrepareShopOutput(RunReport *report, const QString &logoBox = QString(), const FolderWait &wait = {});

// The window's load without a window: the output folder prepared (in the
// user's data folder, assets from beside the program), the parameters and
// page texts restored, the site language chosen as the load chooses it,
// every family that has products ticked. What could not be done is told in
// *report. wait: as PrepareOutputFolder.
ShopSnapshot LoadShopSnapshot(const DbConnectionPtr &cnx, RunReport *report, const FolderWait &wait = {});

// What a run leaves.
struct ShopRunResult {
    ListePages pages;        // the page list (ListePages)
    IndexRecherche index;    // the search index (IndexRecherche)
    QStringList steps;       // the generators that ran, then "SaveParam"
    RunReport report;
    bool refused = false;    // another held the folder and the wait gave up: nothing ran, nothing was saved
};

// The driver: the logo of the "Logo" box copied into images/ (under
// another name when a file of the owner's holds its own), the cart,
// checkout, home, contact and information pages, the menu and page list,
// the family and product pages, the search index when the search option is
// ticked, the files of earlier runs it does not write again removed (their
// number told in the report), the files of the owner's it left where it
// would have written told, then the parameters saved. It reads only the
// snapshot (and the catalogue through cnx). A generator that fails is told
// in the report and the next one runs. progress(done, total) is called on
// the calling thread before each step and now and then during the long
// ones; threads is the number GenererPages uses (0: one per core). The
// report starts with `before` (what the load could not do). The folder is
// held for the whole run (FolderWork::Run); when another holds it and wait
// gives up, the run is refused: nothing is written nor saved.
ShopRunResult RunShopGeneration(const ShopSnapshot &snapshot, const DbConnectionPtr &cnx,
                                const std::function<void(int done, int total)> &progress = {},
                                const RunReport &before = {}, int threads = 0, const FolderWait &wait = {});
