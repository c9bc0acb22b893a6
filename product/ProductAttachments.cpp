/*
 * Reads and replaces the picture and document paths stored for a product, and lists the files of a
 * folder by pattern. Pictures and documents have a table each, so both database functions branch
 * on the kind. Rows are inserted in list order and read back by rowid, which keeps the order of
 * the paths.
 */
#include "ProductAttachments.h"

#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

#include <QDir>

QStringList ReadAttachmentPaths(const DbConnectionPtr &cnx, AttachmentKind kind, qint64 idProduit,
                                std::optional<int> sizeClass)
{
    Recordset rs;
    // The kind is tested first, so a size class given for documents has no effect.
    if (kind == AttachmentKind::Documents) {
        rs.open(cnx, QStringLiteral("SELECT * from T_PRODUIT_DOC where idproduit = ? ORDER BY rowid"), {idProduit});
    } else if (sizeClass) {
        rs.open(cnx, QStringLiteral("SELECT * from T_PRODUIT_IMAGE where idproduit = ? AND iSmall = ? ORDER BY rowid"),
                {idProduit, *sizeClass});
    } else {
        rs.open(cnx, QStringLiteral("SELECT * from T_PRODUIT_IMAGE where idproduit = ? ORDER BY rowid"), {idProduit});
    }
    QStringList paths;
    for (; !rs.eof(); rs.moveNext()) {
        // The path is taken by position from SELECT *, so it has to stay the second column of both
        // tables.
        if (!rs.isNull(1))
            paths << rs.text(1);
    }
    return paths;
}

void ReplaceAttachments(const DbConnectionPtr &cnx, AttachmentKind kind, qint64 idProduit, int sizeClass,
                        const QStringList &paths)
{
    if (!cnx)
        throw AppError(ErrorNumbers::ObjectNotSet);
    const bool pictures = kind == AttachmentKind::Pictures;
    // The delete and the inserts fail as a whole; the box names the step.
    InTransaction(cnx, [&] {
        // Each step has its own try block so that its error carries its own routine name. The
        // rethrow matters: an error swallowed here would let the transaction end as a success with
        // the old rows deleted.
        try {
            if (pictures)
                ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = ? AND iSmall = ? ;"),
                            {idProduit, sizeClass});
            else
                ExecuterSql(cnx, QStringLiteral("DELETE FROM T_PRODUIT_DOC WHERE idProduit = ?;"), {idProduit});
        } catch (AppError &e) {
            throw e.setRoutine(QStringLiteral("SupprimerDoc"));
        }
        try {
            // With no paths this loop does nothing and the delete alone empties the product's
            // list.
            for (const QString &path : paths) {
                // The path is pasted last and whole (never through QString::arg).
                if (pictures)
                    ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE (idProduit, iSmall, sImage) Values (")
                                         + QString::number(idProduit) + QStringLiteral(", ") + QString::number(sizeClass)
                                         + QStringLiteral(", ") + FormaterTexteSql(path) + QStringLiteral(")"));
                else
                    ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_DOC (idProduit, sDoc) Values (")
                                         + QString::number(idProduit) + QStringLiteral(", ") + FormaterTexteSql(path)
                                         + QStringLiteral(")"));
            }
        } catch (AppError &e) {
            throw e.setRoutine(QStringLiteral("AjouterDoc"));
        }
    });
}

QStringList FilesMatching(const QString &folder, const QString &pattern)
{
    // QDir takes an empty path for the current directory, so without this test an empty folder
    // name would list the files there.
    if (folder.isEmpty() || pattern.isEmpty())
        return {};
    // In a QDir name filter "*.*" demands a dot and would miss a file such as "README"; "*"
    // matches it.
    const QString filter = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    // Without QDir::CaseSensitive the name filters ignore letter case.
    return QDir(folder).entryList({filter}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}
