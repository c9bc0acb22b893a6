#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "ftp/FtpWindowTest.h"
#include "ftp/frmFTP.h"
#include "ftp/frmTransfer.h"
#include "platform/IniFile.h"
#include "platform/SpreadGrid.h"
#include "support/EveryWindow.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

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
        } else if (auto *tree = qobject_cast<QTreeWidget *>(o)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                add(tree->headerItem()->text(c));
        } else if (auto *grid = qobject_cast<SpreadGrid *>(o)) {
            for (int c = 1; c <= grid->MaxCols(); ++c)
                add(grid->GetText(c, 0));
        }
    }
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
        for (const WindowOpener &w : EveryTranslatedWindow())
            listed << w.className;
        listed.removeDuplicates();
        listed.sort();
        const QStringList found = WindowClassesInTheSources({QStringLiteral("TranslatedDialog"), QStringLiteral("QMainWindow")});
        QVERIFY(found.size() >= 15);
        QCOMPARE(listed, found);
    }

    void windowsHaveEveryText_data()
    {
        QTest::addColumn<int>("index");
        const QVector<WindowOpener> windows = EveryTranslatedWindow();
        for (int i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable((windows.at(i).className + QLatin1Char(' ') + windows.at(i).mode).trimmed())) << i;
    }

    void windowsHaveEveryText()
    {
        QFETCH(int, index);
        TestEnv env;
        ftptest::StoreGuard store;
        OpenWindowSession(env);

        const WindowOpener w = EveryTranslatedWindow().at(index);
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
        OpenWindowSession(env);
        QSet<QString> shown;
        for (const WindowOpener &w : EveryTranslatedWindow()) {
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
