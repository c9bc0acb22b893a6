#pragma once

#include "platform/DbConnection.h"
#include "webshop/CatalogueData.h"
#include "webshop/PageWriter.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunReport.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// What the generators read, taken once when a run starts: the run works on
// this copy, whatever happens to the window or the settings meanwhile.
struct ShopSnapshot {
    PublishingParams params;          // the fields (params.langHtm = sLangueHtm)
    std::optional<QString> langueNom; // entry of cbLangue at its index; none when nothing is selected
    QString signature;                // sSignature
    QString homePage;                 // the program's home page ("" when none): the search page's credit
    QString author;                   // sLoginUtilisateur
    QStringList info;                 // clInfo
    QVector<QStringList> groupGrid;   // the group grid: row r is groupGrid[r - 1], nine cells
    QHash<QString, QString> texts;    // section CATALOG of the site language's file
    QString currency;                 // sMonnaieProgramme, written after the prices
    QString programLanguage;          // sLangueProgramme: the product texts' language for another site language
    QString programDir;
    QString outputDir;                // sDossierSortie
    QString runList;                  // the list of the files runs wrote (RunFileList); "": none kept
    bool outputUsable = false;
    int year = 0;                     // the current year (the copyright line)
};

// The generator's credit line: "2004 talvorine" and the program's home page
// after a blank, or the name alone when there is no home page.
QString ShopSignature(const QString &homePage);

// The texts of one section of a language file (the user's copy or the
// shipped file of the code); empty for a code that is none of the six.
QHash<QString, QString> LanguageSection(const QString &code, const QString &section);

// The page list ListePages: one row per published family.
struct PageListRow {
    QString groupId;
    QString familyId;
    QString groupLabel;
    QString familyLabel;
    QString fileName;    // g<group>_s<family>.htm
};
using ListePages = QVector<PageListRow>;

// The search index IndexRecherche: one row per page that the search finds.
struct SearchIndexRow {
    QString section;
    QString type;
    QString fileName;
    QString title;
    QString keywords;
    QString description;
    QString text;
};
using IndexRecherche = QVector<SearchIndexRow>;

// The replacement primitive: every occurrence of target, scanned from the
// start, without overlap, case-sensitive, the inserted value never scanned
// again; an empty value removes the target.
QString Remplacer(const QString &text, const QString &target, const QString &value);

// The search cell of the page headers (the search form, or an empty cell),
// with the button caption escaped.
QString CelluleRecherche(bool search, const QString &caption);

// The order of the common fills.
enum class FillOrder { Common, List };

// One shipping choice that the pages offer.
struct ShippingOffer {
    QString label;
    QString cost;    // a plain decimal
};

// The generators of the web shop, run by the driver in their fixed order on
// one snapshot. Each generator goes past what fails and tells it in
// report().
class ShopGenerator
{
public:
    // files: the run's list of the files it writes, pages and pictures,
    // which every write goes through; without one, the generator keeps one
    // of its own on the snapshot's list, noted as it goes (no list: nothing
    // is noted, and only the files this generator wrote are replaced).
    ShopGenerator(const ShopSnapshot &snapshot, const DbConnectionPtr &cnx, RunFileList *files = nullptr);
    ~ShopGenerator();
    ShopGenerator(const ShopGenerator &) = delete;
    ShopGenerator &operator=(const ShopGenerator &) = delete;

    // Called by long generators now and then (at most every 50 ms) so the
    // caller can let pending events run and show progress: done of total
    // pages and pictures of GenererPages (0 of 0 elsewhere).
    void setProgress(std::function<void(int done, int total)> progress) { m_progress = std::move(progress); }
    // The number of threads GenererPages makes its pages and pictures on
    // (0: one per core). The files and the report are the same for any count.
    void setThreads(int threads) { m_threads = threads; }
    // The logo's name in images/, as its copy placed it (the "Logo" box's
    // name unless a file of the owner's holds that one); empty when it could
    // not be put there: the pages then show the spacer, as without a logo.
    // Until it is set, the box's name.
    void setLogoFile(const QString &name) { m_logoFile = name; }
    // The files of the output folder that the catalogue names where they
    // lie (ReadFilesInPlace): no run replaces nor removes them. Read once;
    // throws AppError when the catalogue cannot be read.
    const FilesInPlace &ReadFilesInPlace();
    // The names of images/ (case folded) that the catalogue's pictures read
    // in place hold: the picture is a file of images/ itself. No other
    // picture, the logo included, takes them.
    QSet<QString> PicturesInPlace();

    void GenererCart();
    void GenererCheck();
    void GenererHome();
    void GenererContact();
    void GenererMenu();
    void GenererPages();
    void GenererSearch();

    // The fills every generator shares.
    void FillThemeAndLogo(QString &page) const;
    void FillCommon(QString &page, FillOrder order) const;
    // A text of section CATALOG of the site language ("" when missing).
    QString Texte(const QString &key) const;

    const ShopSnapshot &snapshot() const { return m_s; }
    PageWriter &writer() { return m_writer; }
    const ListePages &listePages() const { return m_pages; }
    const IndexRecherche &indexRecherche() const { return m_index; }
    // The generators that ran, in order.
    const QStringList &steps() const { return m_steps; }
    RunReport &report() { return m_report; }

    // The shipping choices: the rows whose cost is a plain decimal ("5.50"),
    // in order. With free shipping there is none.
    QVector<ShippingOffer> ShippingOffers() const;
    // The default shipping cost: "0" with free shipping, else the cost of the
    // first shipping choice, else "".
    QString DefaultShipping() const;
    // The product columns' language: the site language when it is one of the
    // six codes, else the program language.
    QString ProductLanguage() const;
    // The cart texts script of the site language ("" for another code).
    QString LanguageScript() const;
    // Appends a row to the search index (the search option is ticked).
    void AddIndexRow(const QString &fileName, const QString &page);

    // The lookups of the product pages, answered from the catalogue that
    // GenererPages reads once per run (empty answers before that).
    // ChercherImage: the paths of a product's normal-size pictures into
    // clImages, in the order stored; "IMAGE" when there is one, else "".
    QString ChercherImage(qint64 iP);
    // AfficherFParam: the characteristics table of a product of the family
    // sCa, a row per labelled characteristic; "" when the family has none.
    QString AfficherFParam(qint64 iP, const QString &sCa) const;
    // ChercherValeur: the value of one characteristic of a product; "" when
    // none.
    QString ChercherValeur(qint64 iP, qint64 iCat) const;
    QStringList clImages;

private:
    void pumpEvents(int done = 0, int total = 0);
    // Appends a row of that text to the search index.
    void AppendIndexRow(const QString &fileName, const QString &text);
    struct Catalogue;
    struct Plan;
    void ReadCatalogue();
    void PlanPages(Plan &plan);
    QString PictureName(const QString &path, Plan &plan);
    void StartCopies(Plan &plan);
    QString Thumbnails(const QStringList &names) const;

    ShopSnapshot m_s;
    DbConnectionPtr m_cnx;
    RunReport m_report;
    std::unique_ptr<RunFileList> m_ownFiles;
    RunFileList *m_files;
    PageWriter m_writer;
    ListePages m_pages;
    IndexRecherche m_index;
    QStringList m_steps;
    std::function<void(int, int)> m_progress;
    int m_threads = 0;
    QString m_logoFile;
    qint64 m_lastPump = 0;
    std::shared_ptr<Catalogue> m_catalogue;   // read by GenererPages (or before it, by PicturesInPlace)
    std::optional<FilesInPlace> m_inPlace;   // files the catalogue names in the folder
};
