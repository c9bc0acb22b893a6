/*
 * Queries the catalogue for the site languages, for the category and family rows of the grid, and
 * for the files of the output folder that product pictures and logos refer to. The first two turn
 * records straight into rows. The last gathers the paths first, then compares the file each one
 * leads to with the file of the same name in the folder, by device and inode and not by spelling.
 */
#include "CatalogueData.h"

#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "webshop/PublishingParams.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

QVector<SiteLanguage> ReadSiteLanguages(const DbConnectionPtr &cnx)
{
    QVector<SiteLanguage> out;
    // Columns are taken by position: the table's first column must be the code and its second the
    // name.
    Recordset rs(cnx, QStringLiteral("SELECT * FROM REF_LANGUE_U ORDER BY LANGUE"));
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull(0) || rs.isNull(1))
            continue;
        out.append(SiteLanguage{rs.text(0), rs.text(1)});
    }
    return out;
}

void ReadFamilyGrid(const DbConnectionPtr &cnx, QVector<QStringList> *rows)
{
    Recordset rs(cnx, QStringLiteral(
        "SELECT T_PRODUIT.idCategorie, T_PRODUIT.idFamille, T_PRODUIT.sCategorie, T_PRODUIT.sFamille "
        "FROM T_PRODUIT GROUP BY T_PRODUIT.idCategorie, T_PRODUIT.idFamille, T_PRODUIT.sCategorie, T_PRODUIT.sFamille "
        "ORDER BY T_PRODUIT.idCategorie, T_PRODUIT.idFamille, T_PRODUIT.sCategorie, T_PRODUIT.sFamille"));
    if (rs.eof())
        return;
    // Null group ids come first and leave current at 0, which differs from the starting -1, so
    // they open one category row with an empty id.
    qint64 current = 0;
    qint64 previous = -1;
    int category = -1;   // index in *rows of the open category row
    // Fills in the range of family rows once it is known. With the category at index 0 and two
    // families after it, rows holds 3 entries: first is 2, last is 3 and the count is 2. The
    // category is kept as an index because appending can move the rows.
    const auto closeCategory = [&] {
        if (category < 0)
            return;
        const int first = category + 2;            // grid rows count from 1
        const int last = int(rows->size());
        (*rows)[category][6] = QString::number(first);
        (*rows)[category][7] = QString::number(last);
        (*rows)[category][8] = QString::number(last - first + 1);
    };
    const auto familyRow = [&] {
        QStringList r(9);
        r[2] = QStringLiteral("1");
        r[3] = rs.text(3);
        r[5] = rs.isNull(1) ? QString() : rs.text(1);
        rows->append(r);
    };
    for (; !rs.eof(); rs.moveNext()) {
        if (!rs.isNull(0)) {
            const qint64 id = rs.number(0);
            if (id < -32768 || id > 32767) {
                // The open category gets its range before the throw, so the rows the caller keeps
                // are complete.
                closeCategory();
                throw AppError(ErrorNumbers::Overflow);
            }
            current = id;
        }
        if (current == previous) {
            familyRow();
        } else {
            closeCategory();
            QStringList c(9);
            c[0] = QStringLiteral("1");
            c[1] = rs.text(2);
            c[4] = rs.isNull(0) ? QString() : rs.text(0);
            rows->append(c);
            category = int(rows->size()) - 1;
            familyRow();
        }
        previous = current;
    }
    closeCategory();
}

QSet<QString> FilesInPlace::pictureNames() const
{
    QSet<QString> names;
    for (const QString &name : pictures)
        names.insert(name.toCaseFolded());
    return names;
}

FilesInPlace ReadFilesInPlace(const DbConnectionPtr &cnx, const QString &outputDir, const QStringList &logos,
                              bool lookInImages)
{
    QStringList paths;
    Recordset rs(cnx, QStringLiteral("SELECT sImage FROM T_PRODUIT_IMAGE WHERE sImage IS NOT NULL ORDER BY rowid"));
    for (; !rs.eof(); rs.moveNext())
        paths << rs.text(0);
    // Product pictures come first in paths, so an index below this count marks a picture and not a
    // logo.
    const int pictures = int(paths.size());
    paths << logos;

    FilesInPlace found;
    for (const QString &path : std::as_const(paths)) {
        if (!path.trimmed().isEmpty())
            found.sources << path << path.trimmed();
    }
    if (outputDir.isEmpty())
        return found;
    const OpenFolder out(outputDir);
    const OpenFolder images(out, ImagesFolder);
    // The folders' names, read once: a path whose file name neither holds
    // is not looked at further.
    const QSet<QString> inImages = lookInImages ? images.names() : QSet<QString>();
    const QSet<QString> inFolder = out.names();
    found.inImages = inImages;
    // Tells an images/ that was read and found empty from one that was not asked for or could not
    // be opened.
    found.imagesRead = lookInImages && images.isOpen();
    QSet<QString> seen;
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i).trimmed();
        const QString name = LastPathPart(path);
        if (path.isEmpty() || !IsPlainFileName(name) || seen.contains(path))
            continue;
        seen.insert(path);
        // Only a file of the folder of that same name can be the one the
        // path leads to (a name is looked at before the path is followed).
        struct stat picture;
        struct stat page;
        // picture and page are filled only when their flag comes out true, so they may be read
        // only behind it. These calls do not follow links: a symbolic link in the folder is no
        // regular file and drops out.
        const bool isPicture = inImages.contains(name) && images.stat(name, &picture) && S_ISREG(picture.st_mode);
        const bool isPage = inFolder.contains(name) && out.stat(name, &page) && S_ISREG(page.st_mode);
        if (!isPicture && !isPage)
            continue;
        struct stat st;
        // This call does follow links, so a path that reaches the folder through one still ends at
        // the same device and inode.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const FileKey key = KeyOf(st);
        if (isPicture && KeyOf(picture) == key) {
            found.keys.insert(key);
            if (i < pictures)
                found.pictures.insert(paths.at(i), name);
        } else if (isPage && KeyOf(page) == key) {
            found.keys.insert(key);
        }
    }
    return found;
}
