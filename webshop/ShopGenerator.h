#pragma once

#include "platform/DbConnection.h"
#include "webshop/PageWriter.h"
#include "webshop/PublishingParams.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// What the generators read of the generator window, taken once when a run
// starts: the run works on this copy, whatever happens to the window.
struct ShopSnapshot {
    PublishingParams params;          // the fields (params.langHtm = sLangueHtm)
    std::optional<QString> langueNom; // entry of cbLangue at its index; none when nothing is selected
    QString signature;                // sSignature
    QString author;                   // sLoginUtilisateur
    QStringList info;                 // clInfo
    QVector<QStringList> groupGrid;   // the group grid: row r is groupGrid[r - 1], nine cells
    QString programDir;
    QString outputDir;                // sDossierSortie
    bool outputUsable = false;
    int year = 0;                     // the current year (the copyright line)
};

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

// The generators of the web shop, run by the window's driver in its fixed
// order on one snapshot. Each generator goes past what fails and names every
// file it could not write in report().
class ShopGenerator
{
public:
    ShopGenerator(const ShopSnapshot &snapshot, const DbConnectionPtr &cnx);

    // Called by long generators now and then (at most every 50 ms) so the
    // window can let pending events run.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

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
    // Files not written or copied, in the order met.
    QStringList &report() { return m_report; }

    // The default shipping cost: "0" with free shipping, else the first
    // cost of the shipping rows that is not empty; a cost that is not a plain
    // decimal ("5.50") counts as empty.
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
    // ChercherValeur: the value of one characteristic of a product, its
    // apostrophes and double quotes turned into blanks; "" when none.
    QString ChercherValeur(qint64 iP, qint64 iCat) const;
    QStringList clImages;

private:
    void pumpEvents();
    struct Catalogue;
    void ReadCatalogue();
    void WriteFamily(const PageListRow &row, const QString &listBase, const QString &rowTemplate,
                     const QString &productBase);
    QString PictureName(const QString &path);
    QString Thumbnails(const QStringList &names) const;

    ShopSnapshot m_s;
    DbConnectionPtr m_cnx;
    QStringList m_report;
    PageWriter m_writer;
    ListePages m_pages;
    IndexRecherche m_index;
    QStringList m_steps;
    std::function<void()> m_pump;
    qint64 m_lastPump = 0;
    std::shared_ptr<Catalogue> m_catalogue;   // read by GenererPages
    QHash<QString, QString> m_pictureNames;   // source path -> name in images/
    QSet<QString> m_usedPictureNames;         // names in images/ taken this run
    QSet<QString> m_pageNames;                // product pages written this run
};
