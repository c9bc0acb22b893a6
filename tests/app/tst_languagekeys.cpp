#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Traduction.h"
#include "core/frmAbout.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmPW.h"
#include "core/frmParcourir.h"
#include "core/frmPays.h"
#include "core/frmTrad.h"
#include "ftp/FtpWindowTest.h"
#include "ftp/frmConnect.h"
#include "ftp/frmFTP.h"
#include "ftp/frmTransfer.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmInfo.h"
#include "mainwindow/frmMain.h"
#include "platform/IniFile.h"
#include "platform/SpreadGrid.h"
#include "product/frmArticle.h"
#include "product/frmDlgOpenDoc.h"
#include "productlist/frmEtiquette.h"
#include "productlist/frmListProduct.h"
#include "referencedata/frmMaterial.h"
#include "referencedata/frmRMParamDetail.h"
#include "referencedata/frmRefDetail.h"
#include "support/ProductFixture.h"
#include "support/TestEnv.h"
#include "webshop/frmCatalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

// The texts of the windows, derived from the windows themselves: every
// window is opened (in each of its modes), the keys its translation reads
// are collected from the window and its controls (TranslationKeys), with
// the texts its code looks up while it opens (LireTexte), and each of the
// six language files must hold a text for every one of them (a missing
// text would leave a designed caption in another language, or a blank one).

namespace {

const QStringList kCodes = {QStringLiteral("FR"), QStringLiteral("EN"), QStringLiteral("NL"),
                            QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("ES")};

struct Window {
    QString className;
    QString mode;
    std::function<std::unique_ptr<QWidget>()> open;
};

template <class W>
Window window(const char *className, const char *mode, std::function<void()> prepare = {})
{
    return Window{QString::fromLatin1(className), QString::fromLatin1(mode), [prepare]() -> std::unique_ptr<QWidget> {
                      if (prepare)
                          prepare();
                      return std::make_unique<W>();
                  }};
}

// Every window of the program, with what its opener sets before it.
QVector<Window> everyWindow()
{
    const auto article = [](int mode) {
        return [mode] {
            iModeArticle = mode;
            lIdProduitCourant = ProductFixture::Id;
        };
    };
    const auto picker = [](bool photo, bool logo) {
        return [photo, logo] {
            bModePhoto = photo;
            bModeLogo = logo;
            lIdProduitCourant = ProductFixture::Id;
        };
    };
    const auto tree = [](bool categories) { return [categories] { bModeCategorie = categories; }; };
    const auto detail = [](bool categories, long node, int level) {
        return [categories, node, level] {
            bModeCategorie = categories;
            lIdNoeud = node;
            iNiveauNoeud = level;
            sLibelleNoeud = QStringLiteral("Node");
        };
    };
    return {
        window<frmLogin>("frmLogin", ""),
        window<frmPW>("frmPW", ""),
        window<frmDbPath>("frmDbPath", ""),
        window<frmPays>("frmPays", ""),
        window<frmParcourir>("frmParcourir", ""),
        window<frmAbout>("frmAbout", ""),
        window<frmMain>("frmMain", ""),
        window<frmInfo>("frmInfo", ""),
        window<frmArticle>("frmArticle", "new", article(1)),
        window<frmArticle>("frmArticle", "modify", article(2)),
        window<frmArticle>("frmArticle", "consult", article(3)),
        window<frmDlgOpenDoc>("frmDlgOpenDoc", "pictures", picker(true, false)),
        window<frmDlgOpenDoc>("frmDlgOpenDoc", "documents", picker(false, false)),
        window<frmDlgOpenDoc>("frmDlgOpenDoc", "logo", picker(true, true)),
        window<frmListProduct>("frmListProduct", ""),
        window<frmEtiquette>("frmEtiquette", ""),
        window<frmCatalogue>("frmCatalogue", ""),
        window<frmFTP>("frmFTP", ""),
        window<frmConnect>("frmConnect", ""),
        window<frmMaterial>("frmMaterial", "value lists", tree(false)),
        window<frmMaterial>("frmMaterial", "categories", tree(true)),
        window<frmRMParamDetail>("frmRMParamDetail", "groups", detail(true, 1, 1)),
        window<frmRMParamDetail>("frmRMParamDetail", "list items", detail(false, 1, 1)),
        window<frmRefDetail>("frmRefDetail", "characteristics", detail(true, 1, 2)),
    };
}

// The window classes of the sources: those that derive from the translated
// dialog (or from a window class that does) and the main window; a class
// other windows derive from is no window of its own.
QStringList windowClassesInTheSources()
{
    static const QRegularExpression declaration(QStringLiteral("class\\s+(\\w+)\\s*:\\s*public\\s+(\\w+)"));
    QHash<QString, QString> baseOf;
    for (const QString &file : ProgramSourceFiles({QStringLiteral("*.h")})) {
        const QString text = QString::fromUtf8(ReadTestFile(file));
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch d = m.next();
            baseOf.insert(d.captured(1), d.captured(2));
        }
    }
    const auto isWindow = [&](QString name) {
        while (baseOf.contains(name)) {
            name = baseOf.value(name);
            if (name == QLatin1String("TranslatedDialog") || name == QLatin1String("QMainWindow"))
                return true;
        }
        return false;
    };
    QSet<QString> bases(baseOf.begin(), baseOf.end());
    QStringList windows;
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it) {
        if (isWindow(it.key()) && !bases.contains(it.key()))
            windows << it.key();
    }
    windows.sort();
    return windows;
}

// What a window shows as names: its caption, its captions and titles, tab,
// menu, tool-tip and grid header texts, shortcut marks left out.
void collectShownTexts(QWidget *window, QSet<QString> &shown)
{
    const auto add = [&shown](QString text) { shown << text.remove(QLatin1Char('&')).trimmed(); };
    add(window->windowTitle());
    for (QObject *o : window->findChildren<QObject *>()) {
        if (auto *l = qobject_cast<QLabel *>(o))
            add(l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            add(b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(o))
            add(g->title());
        else if (auto *m = qobject_cast<QMenu *>(o))
            add(m->title());
        else if (auto *a = qobject_cast<QAction *>(o)) {
            add(a->text());
            add(a->toolTip());
        } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i));
        } else if (auto *grid = qobject_cast<SpreadGrid *>(o)) {
            for (int c = 1; c <= grid->MaxCols(); ++c)
                add(grid->GetText(c, 0));
        }
    }
}

// A French session on the test catalogue, as every window of the test
// finds it.
void session(TestEnv &env)
{
    env.openFrenchSession(QStringLiteral("ADMIN"));
    ProductFixture::insert(cnxBase, 2);
    LoadShopInfo();
}

}

class TestLanguageKeys : public QObject
{
    Q_OBJECT

private slots:
    // No window of the sources is left out of the list below.
    void everyWindowIsOpened()
    {
        QStringList listed;
        for (const Window &w : everyWindow())
            listed << w.className;
        listed.removeDuplicates();
        listed.sort();
        const QStringList found = windowClassesInTheSources();
        QVERIFY(found.size() >= 15);
        QCOMPARE(listed, found);
    }

    void windowsHaveEveryText_data()
    {
        QTest::addColumn<int>("index");
        const QVector<Window> windows = everyWindow();
        for (int i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable((windows.at(i).className + QLatin1Char(' ') + windows.at(i).mode).trimmed())) << i;
    }

    void windowsHaveEveryText()
    {
        QFETCH(int, index);
        TestEnv env;
        ftptest::StoreGuard store;
        session(env);

        const Window w = everyWindow().at(index);
        QVector<TranslationKey> keys;
        TextLookupSeam::install([&keys](const QString &section, const QString &key) { keys.append({section, key}); });
        std::unique_ptr<QWidget> shown = w.open();
        TextLookupSeam::install(nullptr);
        const QVector<TranslationKey> walked = TranslationKeys(shown.get());
        shown.reset();
        QVERIFY(!walked.isEmpty());
        QVERIFY2(!walked.first().section.isEmpty(), "the window has no Tag");
        for (const TranslationKey &k : walked) {
            // A hidden column's header never shows; the main window's
            // navigation bar takes its texts from keys of its own (H_4,
            // H_3_I_1... looked up above) after the translation.
            if (!k.shown || (w.className == QLatin1String("frmMain") && k.key.startsWith(QLatin1String("H_"))))
                continue;
            keys.append(k);
        }
        QStringList missing;
        for (const QString &code : kCodes) {
            const IniFile ini(env.file(code + QStringLiteral(".qla")));
            for (const TranslationKey &k : keys) {
                if (ini.read(k.section, k.key).trimmed().isEmpty())
                    missing << QStringLiteral("%1 [%2] %3").arg(code, k.section, k.key);
            }
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for: ") + missing.join(QStringLiteral(", "))));
    }

    // The user guide and the README name the windows' texts as the windows
    // show them in French: every name they set in italics (*Valider*,
    // *Fichier > Connexion*) is shown by one of the windows.
    void docsNameWhatTheWindowsShow()
    {
        TestEnv env;
        ftptest::StoreGuard store;
        session(env);
        QSet<QString> shown;
        for (const Window &w : everyWindow()) {
            std::unique_ptr<QWidget> window = w.open();
            collectShownTexts(window.get(), shown);
            if (auto *ftp = qobject_cast<frmFTP *>(window.get())) {
                ClashQuestion question;
                question.storing = true;
                question.localName = question.remoteName = QStringLiteral("index.htm");
                question.resumeOffered = true;
                frmTransfer clash(ftp, question);
                collectShownTexts(&clash, shown);
                frmRename rename(ftp, question);
                collectShownTexts(&rename, shown);
            }
            if (w.className == QLatin1String("frmInfo")) {
                frmTrad editor(window.get());
                collectShownTexts(&editor, shown);
            }
        }
        static const QRegularExpression italics(QStringLiteral("(?<![\\w*])\\*([^*\\n]+(?:\\n[^*\\n]+)*)\\*(?![\\w*])"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        int names = 0;
        QStringList unknown;
        for (const char *doc : {"docs/user_guide.md", "README.md"}) {
            const QString text = QString::fromUtf8(ReadTestFile(TestEnv::sourceDir() + QLatin1Char('/') + QLatin1String(doc)));
            QVERIFY(!text.isEmpty());
            for (auto m = italics.globalMatch(text); m.hasNext();) {
                const QString span = m.next().captured(1).replace(blanks, QStringLiteral(" "));
                for (const QString &name : span.split(QStringLiteral(" > "))) {
                    ++names;
                    if (!shown.contains(name.trimmed()))
                        unknown << QStringLiteral("%1: \"%2\"").arg(QLatin1String(doc), name);
                }
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("no window shows ") + unknown.join(QStringLiteral(", "))));
        QVERIFY(names > 150);
    }
};

QTEST_MAIN(TestLanguageKeys)
#include "tst_languagekeys.moc"
