-- Rows the delivered catalogue holds from the start.

-- Roots of the two trees (id 1, no parent).
INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sCode, sLibelle, iNiveau, sListe, idListe)
    VALUES (1, NULL, 'ROOT', 'Catégories', 0, NULL, NULL);
INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sCode, sLibelle)
    VALUES (1, NULL, 'ROOT', 'Listes');

-- The product-number counter: no number handed out yet.
INSERT INTO PARAM (Ref_Produit) VALUES (NULL);

-- The six program languages (English names: the list is sorted by them).
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('FR', 'French');
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('EN', 'English');
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('NL', 'Dutch');
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('DE', 'German');
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('IT', 'Italian');
INSERT INTO REF_LANGUE_U (CODE_LANGUE, LANGUE) VALUES ('ES', 'Spanish');

-- Usual VAT rates (France, Belgium, the Netherlands, Germany, Italy, Spain).
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (1, '0');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (2, '2.1');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (3, '4');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (4, '5.5');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (5, '6');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (6, '7');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (7, '9');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (8, '10');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (9, '12');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (10, '19');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (11, '20');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (12, '21');
INSERT INTO REF_TVA (iOrdre, sTaux) VALUES (13, '22');

-- Shop information: the position of a row is its meaning (1 name, 2 and 3
-- address lines, 4 postcode, 5 city, 7 telephone, 8 fax, 9 e-mail, 13 logo).
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (1, 'Nom', 'Ma boutique');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (2, 'Adresse 1', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (3, 'Adresse 2', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (4, 'Code postal', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (5, 'Ville', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (6, 'Pays', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (7, 'Téléphone', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (8, 'Fax', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (9, 'E-mail', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (10, 'Site web', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (11, 'N° TVA', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (12, 'Registre du commerce', '');
INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (13, 'Logo', '');

-- REF_USER starts empty: only the administrator (ADMIN) can log in until
-- users are added to the table.
