// The product list on large catalogues, offscreen: the load (the first
// search lists every product) and searches by reference prefix, brand
// prefix, group + subgroup and all four filters, on a catalogue of 32,767
// products (the numbering's largest) and one of 50,000 rows (where the load
// is refused: more rows than the list shows).
//
//   cmake --build build --target list_bench && build/bench/list_bench [rounds]
//
// Each case prints the rows listed, the list's time (median of the rounds:
// the search, filling the grid and drawing it once) beside the time of the
// sqlite3 shell running the same statement (".timer on", rows discarded),
// and the ratio of the two.

#include "core/Globales.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadGrid.h"
#include "productlist/ProductList.h"
#include "productlist/frmListProduct.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Groups 2..11 under the root, five subgroups each (12..61); products with
// references R00001..., brands Marque0..Marque39 and their group and
// subgroup.
void fill(const DbConnectionPtr &cnx, int products)
{
    cnx->beginTransaction();
    ExecuterSql(cnx, QStringLiteral(
        "WITH RECURSIVE g(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM g WHERE i < 11) "
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sCode, sLibelle, iNiveau) "
        "SELECT i, 1, 'G' || i, 'Groupe ' || i, 1 FROM g"));
    ExecuterSql(cnx, QStringLiteral(
        "WITH RECURSIVE s(i) AS (SELECT 12 UNION ALL SELECT i + 1 FROM s WHERE i < 61) "
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sCode, sLibelle, iNiveau) "
        "SELECT i, 2 + (i - 12) / 5, 'S' || i, 'Sous-groupe ' || i, 2 FROM s"));
    ExecuterSql(cnx, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, nQuantity, dDate_creation, sFamille, sCategorie, "
        "sMarque, sModele, sPrixAchatTTC, sMarge, sPrixVenteTTC, sSeuil, bQteStock, idFamille, idCategorie) "
        "SELECT i, 'R' || substr('00000' || i, -5), 'Produit numéro ' || i, i % 50, '01/02/2009', "
        "'Sous-groupe ' || (12 + (i % 10) * 5 + (i / 10) % 5), 'Groupe ' || (2 + i % 10), 'Marque' || (i % 40), "
        "'Modèle ' || (i % 7), '10.5', '20', '12.6', '0', 0, 12 + (i % 10) * 5 + (i / 10) % 5, 2 + i % 10 "
        "FROM n"), {products});
    // The product counter: the last number handed out.
    ExecuterSql(cnx, QStringLiteral("UPDATE PARAM SET Ref_Produit = ?"), {products});
    cnx->commit();
}

// Median of the sqlite3 shell's times for the statement, in ms; -1 when the
// shell is missing.
double sqliteShell(const QString &db, QString statement, int rounds)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    if (!statement.endsWith(QLatin1Char(';')))
        statement += QLatin1Char(';');
    QString script = QStringLiteral(".timer on\n.output /dev/null\n");
    for (int i = 0; i < rounds; ++i)
        script += statement + QLatin1Char('\n');
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), db});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    std::vector<double> times;
    const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext())
        times.push_back(it.next().captured(1).toDouble() * 1000.0);
    return median(times);
}

struct Case {
    QString name;
    QString reference;
    QString brand;
    long group = 0;
    long subgroup = 0;
};

void setFilters(frmListProduct &f, const Case &c)
{
    f.Cmdinitialiser_Click();
    f.txtRef_Article->setText(c.reference);
    f.txtMarque->setText(c.brand);
    if (c.group) {
        f.cbCategory->setCurrentIndex(int(f.clCategorie.indexOf(c.group)));
        f.cbCategory_Click();
    }
    if (c.subgroup) {
        f.cbFamille->setCurrentIndex(int(f.clFamille.indexOf(c.subgroup)));
        f.cbFamille_Click();
    }
}

void line(QTextStream &out, const QString &catalogue, const QString &name, const QString &rows, double list,
          double shell)
{
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(catalogue, -8)
               .arg(name, -22)
               .arg(rows, 8)
               .arg(QString::number(list, 'f', 1), 10)
               .arg(shell < 0 ? QStringLiteral("n/a") : QString::number(shell, 'f', 1), 10)
               .arg(shell > 0 ? QString::number(list / shell, 'f', 1) : QStringLiteral("-"), 8);
    out.flush();
}

void run(QTextStream &out, const QString &folder, int products, int rounds)
{
    const QString db = QDir(folder).filePath(QStringLiteral("talvorine.db"));
    QFile::remove(db);
    QFile::copy(QStringLiteral(TALVORINE_PROGRAM_DIR "/talvorine.db"), db);
    QFile(db).setPermissions(QFile(db).permissions() | QFileDevice::WriteOwner);
    ResetGlobals();
    sLoginUtilisateur = QStringLiteral("admin");
    sLangueProgramme = QStringLiteral("FR");
    cnxBase = std::make_shared<DbConnection>();
    cnxBase->open(db);
    fill(cnxBase, products);
    const QString catalogue = QString::number(products);
    int boxes = 0;
    MessageBoxSeam::install([&boxes](const MessageBoxRecord &) {
        ++boxes;
        return 1;
    });

    // The load: a new list searches with no filter.
    std::vector<double> loads;
    QString listed;
    for (int i = 0; i < rounds; ++i) {
        boxes = 0;
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<frmListProduct>();
        f->show();
        QApplication::processEvents();
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        listed = boxes ? QStringLiteral("refused") : QString::number(f->fpSpread1->MaxRows());
        f->close();
    }
    const QString all = ProductListStatement(QStringLiteral(");"));
    line(out, catalogue, products > PRODUCT_LIST_MAX_ROWS ? QStringLiteral("load (over the limit)")
                                                          : QStringLiteral("load"),
         listed, median(loads), sqliteShell(db, all, rounds));

    const Case cases[] = {
        {QStringLiteral("reference prefix"), QStringLiteral("r0"), QString(), 0, 0},
        {QStringLiteral("brand prefix"), QString(), QStringLiteral("marque1"), 0, 0},
        {QStringLiteral("group + subgroup"), QString(), QString(), 2, 12},
        {QStringLiteral("all four"), QStringLiteral("r0"), QStringLiteral("marque1"), 2, 12},
    };
    frmListProduct f;
    f.show();
    QApplication::processEvents();
    for (const Case &c : cases) {
        setFilters(f, c);
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            f.CmdRechPort_Click();
            QApplication::processEvents();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        line(out, catalogue, c.name, QString::number(f.fpSpread1->MaxRows()), median(times),
             sqliteShell(db, ProductListStatement(f.ConstruireWhereSql()), rounds));
    }
    f.close();
    MessageBoxSeam::install(nullptr);
    cnxBase->close();
    cnxBase.reset();
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    // A program folder and a settings store of the benchmark's own.
    QTemporaryDir program;
    QTemporaryDir settings;
    for (const QString &code : {QStringLiteral("FR"), QStringLiteral("EN")})
        QFile::copy(QStringLiteral(TALVORINE_PROGRAM_DIR "/") + code + QStringLiteral(".qla"),
                    QDir(program.path()).filePath(code + QStringLiteral(".qla")));
    ProgramFolder::setOverride(program.path());
    SettingsStore::setRootFolder(settings.path());

    QTextStream out(stdout);
    out << "Product list, offscreen; median of " << rounds << " rounds, ms\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("products"), -8)
               .arg(QStringLiteral("case"), -22)
               .arg(QStringLiteral("rows"), 8)
               .arg(QStringLiteral("list"), 10)
               .arg(QStringLiteral("sqlite3"), 10)
               .arg(QStringLiteral("ratio"), 8);
    run(out, program.path(), PRODUCT_LIST_MAX_ROWS, rounds);
    run(out, program.path(), 50000, rounds);
    return 0;
}
