-- Catalogue database of Talvorine (SQLite).
--
-- Conventions
-- * Columns stand in the order the program reads them: readers select * and
--   take fields by position, so never reorder or insert columns in the middle.
-- * Prices, margins, weights, stock figures and rates are TEXT: the program
--   stores them exactly as its number fields show them ("12.50" stays "12.50").
-- * Dates are TEXT 'dd/mm/yyyy', the form the program writes and shows. That
--   text does not sort by itself: a query that orders by a date uses the key
--   substr(d,7,4)||substr(d,4,2)||substr(d,1,2) (see SqlCleTriDate in core/).
-- * Tables without a key of their own are read back in the order rows were
--   written, i.e. ORDER BY rowid.
-- * Tree keys use AUTOINCREMENT so that an id is never handed out twice, even
--   after the row holding the highest id was deleted.

PRAGMA foreign_keys = OFF;

-- Products (51 columns, in the order of the product record's INSERT).
CREATE TABLE T_PRODUIT (
    idProduit           INTEGER PRIMARY KEY,   -- given by the program (PARAM.Ref_Produit + 1)
    sRef                TEXT,
    sNomFR              TEXT,
    sGarantie           TEXT,
    nQuantity           NUMERIC,
    sObservationFR      TEXT,
    dDate_creation      TEXT,                  -- 'dd/mm/yyyy'
    dDate_modification  TEXT,                  -- 'dd/mm/yyyy'
    idFamille           INTEGER,
    idCategorie         INTEGER,
    idFournisseur       INTEGER,
    idTVAA              INTEGER,
    sMarque             TEXT,
    sModele             TEXT,
    sRefFournisseur     TEXT,
    sCondition          TEXT,
    sPoids              TEXT,
    sDimension          TEXT,
    sPrixAchatHT        TEXT,
    sMarge              TEXT,
    sPrixVenteTTC       TEXT,
    sLibre1             TEXT,
    sLibre2             TEXT,
    sLibre3             TEXT,
    sSeuil              TEXT,
    sNumSerie           TEXT,
    sNomEN              TEXT,
    sNomNL              TEXT,
    sNomDE              TEXT,
    sNomIT              TEXT,
    sNomES              TEXT,
    sFrais              TEXT,
    sPrixRevient        TEXT,
    sCompteA            TEXT,
    sCompteV            TEXT,
    sValeurA            TEXT,
    sValeurV            TEXT,
    sEan                TEXT,
    idTVAV              INTEGER,
    sPrixAchatTTC       TEXT,
    sPrixVenteHT        TEXT,
    sObservationEN      TEXT,
    sObservationNL      TEXT,
    sObservationDE      TEXT,
    sObservationIT      TEXT,
    sObservationES      TEXT,
    idUnite             INTEGER,
    bQteStock           INTEGER,
    sCategorie          TEXT,
    sFamille            TEXT,
    bPrixQte            INTEGER
);

-- Quantity price bands of a product (no key; a product's rows are replaced together).
CREATE TABLE T_PRODUIT_PRIX (
    idProduit   INTEGER,
    iQte1       INTEGER,
    iQte2       INTEGER,
    idTva       INTEGER,    -- 0-based position in the VAT list, not a REF_TVA key
    sPrixHT     TEXT,
    sPrixTTC    TEXT,
    sPourcent   TEXT
);
CREATE INDEX IX_T_PRODUIT_PRIX_PRODUIT ON T_PRODUIT_PRIX (idProduit);

-- Pictures and documents of a product, by full path.
CREATE TABLE T_PRODUIT_IMAGE (
    idProduit   INTEGER,
    sImage      TEXT,
    iSmall      INTEGER
);
CREATE INDEX IX_T_PRODUIT_IMAGE_PRODUIT ON T_PRODUIT_IMAGE (idProduit);

CREATE TABLE T_PRODUIT_DOC (
    idProduit   INTEGER,
    sDoc        TEXT
);
CREATE INDEX IX_T_PRODUIT_DOC_PRODUIT ON T_PRODUIT_DOC (idProduit);

-- Value of one characteristic for one product.
CREATE TABLE REF_EXTENSION (
    idRef_Categorie INTEGER,
    idRef_produit   INTEGER,
    sValeur         TEXT
);
CREATE INDEX IX_REF_EXTENSION_PRODUIT ON REF_EXTENSION (idRef_produit);

-- Single row: the last product number handed out.
CREATE TABLE PARAM (
    Ref_Produit INTEGER
);

-- Category tree: root (id 1) > groups (1) > subgroups (2) > characteristics (3).
CREATE TABLE REF_CATEGORIE_P (
    idRef_Categorie INTEGER PRIMARY KEY AUTOINCREMENT,
    idRef_parent    INTEGER,
    sCode           TEXT,
    sLibelle        TEXT,
    iNiveau         INTEGER,
    sListe          TEXT,
    idListe         INTEGER
);
CREATE INDEX IX_REF_CATEGORIE_P_PARENT ON REF_CATEGORIE_P (idRef_parent);

-- Value lists: root (id 1) > lists > items.
CREATE TABLE REF_LISTE (
    idRef_liste     INTEGER PRIMARY KEY AUTOINCREMENT,
    idRef_parent    INTEGER,
    sCode           TEXT,
    sLibelle        TEXT
);
CREATE INDEX IX_REF_LISTE_PARENT ON REF_LISTE (idRef_parent);

-- Shop information, read back by position (ORDER BY rowid).
CREATE TABLE REF_INFO (
    idInfo      INTEGER,
    sInfo       TEXT,
    sValeur     TEXT
);

-- Users other than the administrator. Mot_passe holds a salted hash
-- (never the plain password); NULL means the user has no password.
CREATE TABLE REF_USER (
    Num_user    INTEGER PRIMARY KEY AUTOINCREMENT,
    Login       TEXT COLLATE NOCASE,
    Mot_passe   TEXT,
    sDroits     TEXT
);

CREATE TABLE REF_PAYS_ISO (
    CODE        TEXT PRIMARY KEY,
    PAYS_EN     TEXT
);

CREATE TABLE REF_LANGUE_U (
    CODE_LANGUE TEXT PRIMARY KEY,
    LANGUE      TEXT
);

CREATE TABLE REF_DEVISE (
    CODE_DEVISE TEXT PRIMARY KEY,
    NOM_DEVISE  TEXT
);

-- VAT rates: key, sort order, rate in percent as text ("." as decimal point).
CREATE TABLE REF_TVA (
    idRef_Tva   INTEGER PRIMARY KEY AUTOINCREMENT,
    iOrdre      INTEGER,
    sTaux       TEXT
);

-- Present in the catalogue, not used by the program.
CREATE TABLE REF_REMARQUE (
    idRemarque  INTEGER PRIMARY KEY AUTOINCREMENT,
    sRemarque   TEXT
);

CREATE TABLE REF_SERVER (
    idServer    INTEGER PRIMARY KEY AUTOINCREMENT,
    sServer     TEXT
);
