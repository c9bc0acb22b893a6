/*
 * Builds tables of window openers and, separately, collects window class names from the program's
 * headers. Each opener pairs a class name and mode with a closure; nothing is constructed until
 * that closure runs, and the caller then owns the result. Modes are chosen through the program's
 * global variables, so a closure writes those first and constructs the window after. The globals
 * keep their values afterwards, so openers sharing one each set it again.
 */
#include "support/EveryWindow.h"

#include "core/Globales.h"
#include "core/frmAbout.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmMessage.h"
#include "core/frmPW.h"
#include "core/frmParcourir.h"
#include "core/frmPays.h"
#include "core/frmSplash.h"
#include "core/frmTrad.h"
#include "ftp/frmConnect.h"
#include "ftp/frmFTP.h"
#include "ftp/frmTransfer.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmEnd.h"
#include "mainwindow/frmInfo.h"
#include "mainwindow/frmMain.h"
#include "product/frmArticle.h"
#include "product/frmDlgOpenDoc.h"
#include "productlist/frmEtiquette.h"
#include "productlist/frmListProduct.h"
#include "referencedata/frmMaterial.h"
#include "referencedata/frmRMParamDetail.h"
#include "referencedata/frmRefDetail.h"
#include "support/LogicTestEnv.h"
#include "support/ProductFixture.h"
#include "support/TestEnv.h"
#include "webshop/frmCatalogue.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace {

// The result is default-constructed, so W must need no arguments. `prepare` is copied into the
// closure and runs again at each open.
template <class W>
WindowOpener window(const char *className, const char *mode, std::function<void()> prepare = {})
{
    return WindowOpener{QString::fromLatin1(className), QString::fromLatin1(mode),
                        [prepare]() -> std::unique_ptr<QWidget> {
                            // Entries without a preparation hold an empty std::function, and
                            // calling that would throw std::bad_function_call.
                            if (prepare)
                                prepare();
                            return std::make_unique<W>();
                        }};
}

}

void OpenWindowSession(TestEnv &env)
{
    env.openFrenchSession(QStringLiteral("ADMIN"));
    ProductFixture::insert(cnxBase, 2);
    LoadShopInfo();
}

QVector<WindowOpener> EveryTranslatedWindow()
{
    // The outer call only binds the mode; the globals change when the inner lambda runs. So
    // article(2) in the table leaves iModeArticle alone until that window is opened.
    const auto article = [](int mode) {
        return [mode] {
            iModeArticle = mode;
            lIdProduitCourant = ProductFixture::Id;
        };
    };
    // Both flags are written each time, because the logo entry sets both to true and a leftover
    // bModeLogo would otherwise carry over into the pictures entry.
    const auto picker = [](bool photo, bool logo) {
        return [photo, logo] {
            bModePhoto = photo;
            bModeLogo = logo;
            lIdProduitCourant = ProductFixture::Id;
        };
    };
    const auto tree = [](bool categories) { return [categories] { bModeCategorie = categories; }; };
    // Shares bModeCategorie with `tree`. The "groups" and "characteristics" entries pass the same
    // node and differ in level, 1 against 2, as well as in window class.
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

QVector<WindowOpener> EveryOtherDialog(QWidget *owner)
{
    // The openers may outlive the owner. QPointer then turns null, so a late open passes a null
    // owner instead of a dangling pointer.
    const QPointer<QWidget> o(owner);
    // Copied into both closures below, so the two dialogs that take it start from the same
    // question.
    ClashQuestion question;
    question.storing = true;
    question.localName = question.remoteName = QStringLiteral("index.htm");
    question.resumeOffered = true;
    using Made = std::unique_ptr<QWidget>;
    return {
        {QStringLiteral("frmMessage"), QString(), [o]() -> Made { return std::make_unique<frmMessage>(o); }},
        {QStringLiteral("frmTrad"), QString(),
         [o]() -> Made {
             auto editor = std::make_unique<frmTrad>(o);
             // Set before Afficher() so that the call already finds the owner's Tag; without an
             // owner the value is an invalid QVariant.
             editor->setProperty("Tag", o ? o->property("Tag") : QVariant());
             editor->Afficher();
             return editor;
         }},
        {QStringLiteral("frmTransfer"), QString(), [o, question]() -> Made { return std::make_unique<frmTransfer>(o, question); }},
        {QStringLiteral("frmRename"), QString(), [o, question]() -> Made { return std::make_unique<frmRename>(o, question); }},
        {QStringLiteral("frmSplash"), QString(), []() -> Made { return std::make_unique<frmSplash>(); }},
        {QStringLiteral("frmEnd"), QString(), []() -> Made { return std::make_unique<frmEnd>(); }},
    };
}

QStringList WindowClassesInTheSources(const QStringList &bases)
{
    // Captures the class and its first base, which must be public and directly follow the colon.
    static const QRegularExpression declaration(QStringLiteral("class\\s+(\\w+)\\s*:\\s*public\\s+(\\w+)"));
    QHash<QString, QString> baseOf;
    for (const QString &file : ProgramSourceFiles({QStringLiteral("*.h")})) {
        const QString text = QString::fromUtf8(ReadTestFile(file));
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch d = m.next();
            baseOf.insert(d.captured(1), d.captured(2));
        }
    }
    // Climbs from base to base until it meets one of `bases` or a name the headers do not declare.
    // With A deriving from B and B from QDialog, A passes for QDialog in two steps. The starting
    // name itself is not compared, so a base does not count through its own name.
    const auto isWindow = [&](QString name) {
        while (baseOf.contains(name)) {
            name = baseOf.value(name);
            if (bases.contains(name))
                return true;
        }
        return false;
    };
    // Iterating a QHash yields its values, so this set holds the base names, not the declared
    // classes.
    QSet<QString> derivedFrom(baseOf.begin(), baseOf.end());
    QStringList windows;
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it) {
        if (isWindow(it.key()) && !derivedFrom.contains(it.key()))
            windows << it.key();
    }
    // QHash order is arbitrary; sorting gives callers a stable list.
    windows.sort();
    return windows;
}
