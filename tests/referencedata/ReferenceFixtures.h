#pragma once

// Fixture rows and a write log for the tests of the reference data.

#include "core/Globales.h"
#include "platform/Recordset.h"
#include "support/QueryRows.h"

#include <QStringList>
#include <QtTest>

namespace ReferenceFixtures {

// Runs statements on cnxBase, one per item, in one transaction (unless one
// is open already).
inline void Sql(const QStringList &statements)
{
    const bool own = !cnxBase->inTransaction();
    if (own)
        cnxBase->beginTransaction();
    for (const QString &s : statements)
        ExecuterSql(cnxBase, s);
    if (own)
        cnxBase->commit();
}

// Every insert, update and delete on the two tables is written to a log
// table by triggers, in the same transaction as the write itself:
//   "INSERT C parent=<p> niveau=<n> code=<c> <label>[ liste=<sListe>#<idListe>]"
//   "UPDATE C <id> code=<c> <label>[ liste=<sListe>#<idListe>]"
//   "DELETE C <id>"
// and the same with "L" (without niveau and liste) for REF_LISTE.
inline void InstallWriteLog()
{
    Sql({QStringLiteral("CREATE TABLE LOG_ECRITURE (n INTEGER PRIMARY KEY AUTOINCREMENT, ligne TEXT)"),
         QStringLiteral("CREATE TRIGGER log_c_i AFTER INSERT ON REF_CATEGORIE_P BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('INSERT C parent=' || ifnull(NEW.idRef_parent, 'NULL') "
                        "|| ' niveau=' || ifnull(NEW.iNiveau, 'NULL') || ' code=' || ifnull(NEW.sCode, 'NULL') || ' ' "
                        "|| ifnull(NEW.sLibelle, 'NULL') || ifnull(' liste=' || NEW.sListe || '#' || NEW.idListe, '')); END"),
         QStringLiteral("CREATE TRIGGER log_c_u AFTER UPDATE ON REF_CATEGORIE_P BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('UPDATE C ' || NEW.idRef_Categorie || ' code=' "
                        "|| ifnull(NEW.sCode, 'NULL') || ' ' || ifnull(NEW.sLibelle, 'NULL') "
                        "|| ifnull(' liste=' || NEW.sListe || '#' || NEW.idListe, '')); END"),
         QStringLiteral("CREATE TRIGGER log_c_d AFTER DELETE ON REF_CATEGORIE_P BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('DELETE C ' || OLD.idRef_Categorie); END"),
         QStringLiteral("CREATE TRIGGER log_l_i AFTER INSERT ON REF_LISTE BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('INSERT L parent=' || ifnull(NEW.idRef_parent, 'NULL') "
                        "|| ' code=' || ifnull(NEW.sCode, 'NULL') || ' ' || ifnull(NEW.sLibelle, 'NULL')); END"),
         QStringLiteral("CREATE TRIGGER log_l_u AFTER UPDATE ON REF_LISTE BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('UPDATE L ' || NEW.idRef_liste || ' code=' "
                        "|| ifnull(NEW.sCode, 'NULL') || ' ' || ifnull(NEW.sLibelle, 'NULL')); END"),
         QStringLiteral("CREATE TRIGGER log_l_d AFTER DELETE ON REF_LISTE BEGIN "
                        "INSERT INTO LOG_ECRITURE (ligne) VALUES ('DELETE L ' || OLD.idRef_liste); END")});
}

inline void ClearWriteLog()
{
    Sql({QStringLiteral("DELETE FROM LOG_ECRITURE")});
}

inline QStringList WriteLog()
{
    QStringList lignes;
    Recordset rs(cnxBase, QStringLiteral("SELECT ligne FROM LOG_ECRITURE ORDER BY n"));
    for (; !rs.eof(); rs.moveNext())
        lignes << rs.text(0);
    return lignes;
}

// Triggers that make the writes of a row with that label (before or after
// the write) fail: inserts, updates and deletes, or deletes only.
enum class Fail { Writes, Deletes };
inline void FailWritesOf(const QString &table, const QString &label, Fail which = Fail::Writes)
{
    static int n = 0;
    const QList<const char *> ops = which == Fail::Writes ? QList<const char *>{"INSERT", "UPDATE", "DELETE"}
                                                         : QList<const char *>{"DELETE"};
    for (const char *op : ops) {
        const QString row = QLatin1String(op) == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        Sql({QStringLiteral("CREATE TRIGGER echec_%1_%2 BEFORE %3 ON %1 WHEN %4.sLibelle = '%5' "
                            "BEGIN SELECT RAISE(ABORT, 'write refused'); END")
                 .arg(table)
                 .arg(++n)
                 .arg(QLatin1String(op), row, label)});
    }
}

// Rows of a table, "id|parent|code|label|niveau|liste|idListe" (categories) or
// "id|parent|code|label" (lists), by id.
inline QStringList Rows(const QString &table)
{
    const bool categories = table == QLatin1String("REF_CATEGORIE_P");
    return QueryRows(cnxBase, categories
                                  ? QStringLiteral("SELECT idRef_Categorie, idRef_parent, sCode, sLibelle, iNiveau, sListe, "
                                                   "idListe FROM REF_CATEGORIE_P ORDER BY idRef_Categorie")
                                  : QStringLiteral("SELECT idRef_liste, idRef_parent, sCode, sLibelle FROM REF_LISTE "
                                                   "ORDER BY idRef_liste"));
}

}
