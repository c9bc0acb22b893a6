#pragma once

#include "platform/DbConnection.h"
#include "webshop/FilePrimitives.h"

#include <QHash>
#include <QSet>

#include <QString>
#include <QStringList>
#include <QVector>

// What the generator window lists from the catalogue.

// One site language of REF_LANGUE_U.
struct SiteLanguage {
    QString code;
    QString name;
};

// The languages in name order. Rows whose code or name is Null are left
// out, so names and codes stay in step. Throws AppError.
QVector<SiteLanguage> ReadSiteLanguages(const DbConnectionPtr &cnx);

// The rows of the group grid (nine cells each, see the window): a category
// row per group and a family row per family of the products table, in the
// order of group id, family id and the two labels (Nulls first). Check cells
// hold "1". Rows are appended to *rows as they are made; a group id that is
// no 16-bit whole number throws AppError 6 with the rows so far kept.
void ReadFamilyGrid(const DbConnectionPtr &cnx, QVector<QStringList> *rows);

// The files of the shop's output folder that the catalogue names where
// they lie: the pictures of every product (of both sizes, published or
// not) and the logos given, each whose path leads to a file directly in the
// folder or in its images/ (by identity, whatever the path's spelling).
struct FilesInPlace {
    QSet<FileKey> keys;
    // A product picture's path -> its name in images/, when the path is
    // the file of images/ of its own name.
    QHash<QString, QString> pictures;
    // The names in images/ of those pictures, case folded.
    QSet<QString> pictureNames() const;
    // The names images/ held when it was read.
    QSet<QString> inImages;
    bool imagesRead = false;
    // Every picture's path the catalogue names (each product's, published
    // or not, and the logos), as stored.
    QSet<QString> sources;
};
// Throws AppError when the pictures cannot be read. inImages false: only
// the files directly in the output folder are looked for (the window's
// opening removes no picture).
FilesInPlace ReadFilesInPlace(const DbConnectionPtr &cnx, const QString &outputDir, const QStringList &logos,
                              bool inImages = true);
