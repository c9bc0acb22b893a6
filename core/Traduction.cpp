/*
 * Puts translated texts into a window's controls in two ways. TraduireFenetre looks keys up in the
 * program language's ini file, in the section named by the window's Tag, while TraduireFenetreRes
 * replaces numbers held by the controls with strings of the numbered table. TranslationKeys only
 * lists the ini keys; it shares walkTranslation with TraduireFenetre, so both meet the same keys
 * in the same order. Keys come from Tags, object names and positions, so these must be set before
 * a call.
 */
#include "Traduction.h"

#include "core/Langue.h"
#include "core/StringTable.h"
#include "platform/ButtonBar.h"
#include "platform/IniFile.h"
#include "platform/SpreadGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

namespace {

QString tagOf(const QObject *o)
{
    return o->property("Tag").toString();
}

// The controls of a window in creation order, without the windows nested in
// it (and their controls).
void collect(QObject *parent, QObjectList &out)
{
    for (QObject *child : parent->children()) {
        if (qobject_cast<QDialog *>(child) || qobject_cast<QMainWindow *>(child))
            continue;
        // A control goes in ahead of its own children: a group box comes before the labels inside
        // it.
        out << child;
        collect(child, out);
    }
}

QObjectList controlsOf(QWidget *window)
{
    QObjectList out;
    collect(window, out);
    return out;
}

// A menu entry: a menu, or an action shown in a menu or a menu bar. A
// tool-bar button (an action shown in tool bars only) is no menu entry.
bool isMenuEntry(QObject *o)
{
    if (qobject_cast<QMenu *>(o))
        return true;
    auto *a = qobject_cast<QAction *>(o);
    if (!a)
        return false;
    if (qobject_cast<QMenu *>(a->parent()))
        return true;
    // An action whose parent is something else, such as the window, still counts once it has been
    // added to a menu or a menu bar.
    for (QObject *shown : a->associatedObjects()) {
        if (qobject_cast<QMenu *>(shown) || qobject_cast<QMenuBar *>(shown))
            return true;
    }
    return false;
}

// Narrower than setCaption: a QToolButton is not a caption kind, so walkTranslation gives it no
// key even when it has a Tag.
bool isCaptionKind(QObject *o)
{
    return qobject_cast<QLabel *>(o) || qobject_cast<QGroupBox *>(o) || qobject_cast<QPushButton *>(o)
        || qobject_cast<QCheckBox *>(o) || qobject_cast<QRadioButton *>(o);
}

// QAbstractButton covers push buttons, check boxes and radio buttons in one test. An object of no
// listed kind is left unchanged, which lets TraduireFenetreRes call this for whatever widget has a
// numbered Tag.
void setCaption(QObject *o, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
}

QString captionOf(QObject *o)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    return QString();
}

}

// An empty text is blank too. Only the space character counts, so a tab or a line break makes the
// text not blank.
bool IsBlankText(const QString &texte)
{
    for (const QChar c : texte) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

namespace {

// One walk over a window's translation keys, in the window's order. For each
// key, visit(key, apply, always) is called: apply sets what the key's text
// goes into; always says the text is applied even when blank (the caption).
using Apply = std::function<void(const QString &)>;
// shown is false where the text would go into a hidden grid column.
using Visit = std::function<void(const QString &key, const Apply &apply, bool always, bool shown)>;

void walkTranslation(QWidget *fenetre, const Visit &visit)
{
    // Key "0" is the window title, the one key visited with always true: a blank text replaces the
    // title, whereas a control keeps its present caption.
    visit(QStringLiteral("0"), [fenetre](const QString &t) { fenetre->setWindowTitle(t); }, true, true);

    for (QObject *o : controlsOf(fenetre)) {
        if (isCaptionKind(o)) {
            const QString tag = tagOf(o);
            if (!tag.isEmpty())
                visit(tag, [o](const QString &t) { setCaption(o, t); }, false, true);
        } else if (isMenuEntry(o)) {
            // An entry is keyed by its object name; one without a name, such as an unnamed
            // separator, is skipped.
            if (!o->objectName().isEmpty())
                visit(o->objectName(), [o](const QString &t) { setCaption(o, t); }, false, true);
        } else if (auto *bar = qobject_cast<ButtonBar *>(o)) {
            // Headers and items count from 1: the second item of the first header is "H_1_I_2".
            // The bar's name is not in the key, so two bars in one window would share their keys.
            for (int h = 1; h <= bar->HeaderCount(); ++h) {
                visit(QStringLiteral("H_%1").arg(h), [bar, h](const QString &t) { bar->SetHeaderCaption(h, t); }, false,
                      true);
                for (int i = 1; i <= bar->ItemCount(h); ++i)
                    visit(QStringLiteral("H_%1_I_%2").arg(h).arg(i),
                          [bar, h, i](const QString &t) { bar->SetItemCaption(h, i, t); }, false, true);
            }
        } else if (auto *tabs = qobject_cast<QTabWidget *>(o)) {
            for (int t = 0; t < tabs->count(); ++t) {
                // A hidden tab gets no key but keeps its number: with the middle one of three tabs
                // hidden, the keys end in _0 and _2.
                if (!tabs->isTabVisible(t))
                    continue;
                // Each visible tab becomes current in turn and the first tab is selected at the
                // end, whichever was shown before. TranslationKeys moves the tabs in the same way.
                tabs->setCurrentIndex(t);
                visit(QStringLiteral("%1_%2").arg(tabs->objectName()).arg(t),
                      [tabs, t](const QString &text) { tabs->setTabText(t, text); }, false, true);
            }
            if (tabs->count() > 0)
                tabs->setCurrentIndex(0);
        } else if (auto *grid = qobject_cast<SpreadGrid *>(o)) {
            // Columns count from 1 in the keys and in SetText but from 0 in isColumnHidden, hence
            // c - 1. Hidden columns are visited as well: TraduireFenetre sets their text, and
            // TranslationKeys records them with shown false.
            for (int c = 1; c <= grid->MaxCols(); ++c)
                visit(QStringLiteral("%1_%2").arg(grid->objectName()).arg(c),
                      [grid, c](const QString &t) { grid->SetText(c, 0, t); }, false, !grid->isColumnHidden(c - 1));
        }
    }
}

}

void TraduireFenetre(QWidget *fenetre)
{
    if (!fenetre)
        return;
    // Never the site language: windows keep the program language.
    const IniFile ini(ProgramLanguageFile());
    const QString section = tagOf(fenetre);
    walkTranslation(fenetre, [&](const QString &key, const Apply &apply, bool always, bool) {
        const QString text = ini.read(section, key);
        if (always || !IsBlankText(text))
            apply(text);
    });
}

QVector<TranslationKey> TranslationKeys(QWidget *fenetre)
{
    QVector<TranslationKey> keys;
    if (!fenetre)
        return keys;
    const QString section = tagOf(fenetre);
    // Nothing is applied here. Duplicates stay in the list: a Tag used by two labels gives two
    // entries.
    walkTranslation(fenetre, [&](const QString &key, const Apply &, bool, bool shown) {
        keys.append({section, key, shown});
    });
    return keys;
}

namespace {

// The string numbered by a text, when the text is a number the table holds.
bool chaine(const QString &number, QString *out)
{
    bool ok = false;
    // " 2026 " is trimmed and found; "abc" or 9999 returns false and leaves *out as it was, so
    // callers use it only after true.
    const int n = number.trimmed().toInt(&ok);
    if (!ok || !HasResourceString(n))
        return false;
    *out = ResourceString(n);
    return true;
}

}

void TraduireFenetreRes(QWidget *fenetre)
{
    if (!fenetre)
        return;
    QString text;
    if (chaine(tagOf(fenetre), &text))
        fenetre->setWindowTitle(text);

    // Strings 20 and 21 give the font's family and point size. When the table lacks a number, or
    // the size is not above zero, that part of the window's own font is kept.
    QFont font = fenetre->font();
    if (chaine(QStringLiteral("20"), &text))
        font.setFamily(text);
    if (chaine(QStringLiteral("21"), &text) && text.toDouble() > 0)
        font.setPointSizeF(text.toDouble());

    for (QObject *o : controlsOf(fenetre)) {
        // Done for every child widget, even when neither string was found, so a font set earlier
        // on a control gives way to the window's.
        if (auto *w = qobject_cast<QWidget *>(o))
            w->setFont(font);
        if (qobject_cast<QLabel *>(o)) {
            if (chaine(tagOf(o), &text))
                setCaption(o, text);
        } else if (qobject_cast<QMenu *>(o) || qobject_cast<QAction *>(o)) {
            // The number is the caption itself and is overwritten: "2026" becomes "Le mot de passe
            // est obligatoire", and a second call finds no number there.
            if (chaine(captionOf(o), &text))
                setCaption(o, text);
        } else if (auto *tabs = qobject_cast<QTabBar *>(o)) {
            // A tab's Tag is its data.
            for (int t = 0; t < tabs->count(); ++t) {
                // The tab bar inside a QTabWidget is reached as its child. The number stays in the
                // tab's data, so a later call finds it again.
                if (chaine(tabs->tabData(t).toString(), &text))
                    tabs->setTabText(t, text);
                if (chaine(tabs->tabToolTip(t), &text))
                    tabs->setTabToolTip(t, text);
            }
        } else if (auto *bar = qobject_cast<QToolBar *>(o)) {
            for (QAction *a : bar->actions()) {
                if (chaine(a->toolTip(), &text))
                    a->setToolTip(text);
            }
        } else if (auto *tree = qobject_cast<QTreeWidget *>(o)) {
            // A column header's Tag is its data.
            QTreeWidgetItem *header = tree->headerItem();
            for (int c = 0; header && c < header->columnCount(); ++c) {
                if (chaine(header->data(c, Qt::UserRole).toString(), &text))
                    header->setText(c, text);
            }
        } else if (auto *w = qobject_cast<QWidget *>(o)) {
            // Buttons, group boxes and other widgets have the caption's number in their Tag and
            // the tooltip's number in the tooltip. The second toInt sets ok anew, so either can be
            // replaced without the other.
            bool ok = false;
            const int n = tagOf(o).toInt(&ok);
            if (ok && n > 0 && HasResourceString(n))
                setCaption(o, ResourceString(n));
            const int tip = w->toolTip().toInt(&ok);
            if (ok && tip > 0 && HasResourceString(tip))
                w->setToolTip(ResourceString(tip));
        }
    }
}
