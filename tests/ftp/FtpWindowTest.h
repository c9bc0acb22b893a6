#pragma once

// Helpers of the FTP window tests: an in-memory secret store, the login
// through the settings dialog, rows of the panes (files and trees on disk:
// FtpFiles.h).

#include "ftp/FtpFiles.h"
#include "ftp/FtpSettings.h"
#include "ftp/frmConnect.h"
#include "ftp/frmFTP.h"
#include "ftp/frmTransfer.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

#include <sys/time.h>

namespace ftptest {

// The secret store of the tests: in memory, refusing on demand.
class MemoryStore : public SecretStore
{
public:
    QMap<QString, QString> entries;
    bool refuse = false;
    bool write(const QString &entry, const QString &secret, UserText *error) override
    {
        if (refuse) {
            *error = UserText::outside(QStringLiteral("store locked"));
            return false;
        }
        entries[entry] = secret;
        return true;
    }
    bool read(const QString &entry, QString *secret, UserText *error) override
    {
        if (refuse || !entries.contains(entry)) {
            *error = UserText::outside(QStringLiteral("no such entry"));
            return false;
        }
        *secret = entries[entry];
        return true;
    }
    bool remove(const QString &entry, UserText *) override
    {
        entries.remove(entry);
        return true;
    }
};

// Every test gets its own store; the desktop's is never touched by accident.
struct StoreGuard {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    StoreGuard() { SecretStoreSeam::install(store); }
    ~StoreGuard() { SecretStoreSeam::install(nullptr); }
};

struct Fields {
    QString host = QStringLiteral("127.0.0.1");
    QString user = QStringLiteral("user");
    QString password = QStringLiteral("secret");
    QString port;
    QString timeout = QStringLiteral("15");
    QString type;   // "" leaves the list as it is
    bool passive = true;
};

// Everything under a settings folder, as one text.
inline QString SettingsText(const QString &folder)
{
    QString all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}

// Fills the settings dialog and confirms it.
inline void FillConnect(QDialog *d, const Fields &f)
{
    auto *c = qobject_cast<frmConnect *>(d);
    QVERIFY(c);
    c->txtRemoteHost->setText(f.host);
    c->txtUserName->setText(f.user);
    c->txtPassword->setText(f.password);
    c->txtRemotePort->setText(f.port);
    c->txtTimeout->setText(f.timeout);
    c->chkPassive->setChecked(f.passive);
    if (!f.type.isEmpty())
        c->lstTransferType->setCurrentItem(c->lstTransferType->findItems(f.type, Qt::MatchExactly).first());
    c->cmdOK->click();
}

// Fichier > Connexion with these settings.
inline void Login(frmFTP &w, const Fields &f)
{
    ModalSeam::push([f](QDialog *d) { FillConnect(d, f); });
    w.mnuLogin_Click();
}

inline void Login(frmFTP &w, int port, const QString &password = QStringLiteral("secret"))
{
    Fields f;
    f.port = QString::number(port);
    f.password = password;
    Login(w, f);
}

inline QTreeWidgetItem *Row(QTreeWidget *pane, const QString &name)
{
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        if (pane->topLevelItem(i)->text(0) == name)
            return pane->topLevelItem(i);
    return nullptr;
}

inline QStringList Names(QTreeWidget *pane)
{
    QStringList out;
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        out << pane->topLevelItem(i)->text(0);
    return out;
}

// Selects the named rows (all but the up item when the list is empty).
inline void Select(QTreeWidget *pane, const QStringList &names = {})
{
    pane->clearSelection();
    for (int i = 1; i < pane->topLevelItemCount(); ++i)
        if (names.isEmpty() || names.contains(pane->topLevelItem(i)->text(0)))
            pane->topLevelItem(i)->setSelected(true);
}

// Shows the window and gives a pane the keyboard focus, as a person would.
void Focus(frmFTP &w, QTreeWidget *pane)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    pane->setFocus();
    QTRY_VERIFY(pane->hasFocus());
}

// Where a row of a pane is on the screen (its viewport's coordinates).
inline QPoint RowPoint(QTreeWidget *pane, const QString &name)
{
    QTreeWidgetItem *row = Row(pane, name);
    return row ? pane->visualItemRect(row).center() : QPoint();
}

// A double click on a row, as the window system delivers it.
inline void DoubleClick(QTreeWidget *pane, const QString &name)
{
    const QPoint at = RowPoint(pane, name);
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, at);
}

// A click on a column's header, as the user gives it.
inline void ClickHeader(QTreeWidget *pane, int column)
{
    QHeaderView *header = pane->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Gives a file or folder its last-modified time.
inline bool SetModified(const QString &path, const QDateTime &when)
{
    const struct timeval times[2] = {{time_t(when.toSecsSinceEpoch()), 0}, {time_t(when.toSecsSinceEpoch()), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// The widget of a tool-bar button ("NewFolder" ... "connect").
inline QWidget *ToolWidget(frmFTP &w, const char *key)
{
    return w.Toolbar1->widgetForAction(w.toolButton(QString::fromLatin1(key)));
}

// A point of the window's own surface, not on any control: between the
// panes, under the arrows.
inline QPoint SurfacePoint(frmFTP &w)
{
    const QRect below = w.cmdRetirer->geometry();
    return QPoint(below.center().x(), below.bottom() + 20);
}

// A key as the window system gives it: the press to the widget that has
// the focus, then, once what the press set off has run, the release to the
// widget that has the focus by then (a person's key stays down a moment).
inline void TypeKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *handle = window->window()->windowHandle();
    QTest::keyPress(handle, key, modifiers);
    QCoreApplication::processEvents();
    QTest::keyRelease(handle, key, modifiers);
    QCoreApplication::processEvents();
}

// The editor of a name open in a pane (it has the focus), or none.
inline QLineEdit *NameEditor(QTreeWidget *pane)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && pane->isAncestorOf(editor) ? editor : nullptr;
}

// Types a name over the whole text of the editor that has the focus.
inline void TypeName(QWidget *window, const QString &name)
{
    TypeKey(window, Qt::Key_End);
    TypeKey(window, Qt::Key_Home, Qt::ShiftModifier);
    for (const QChar c : name)
        QTest::keyClick(window->window()->windowHandle(), c.toLatin1());
}

// Chooses an entry of a menu of the menu bar with the mouse.
inline void ChooseFromMenuBar(frmFTP &w, QMenu *menu, QAction *entry)
{
    QTest::mouseClick(w.menuBar, Qt::LeftButton, {}, w.menuBar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// The window's log.
inline QString Log(const frmFTP &w)
{
    return w.txtLog->toPlainText();
}

// Answers the next clash dialog with a button (and "All" first when asked).
inline void AnswerClash(const QByteArray &button, bool all = false, QStringList *shown = nullptr)
{
    ModalSeam::push([=](QDialog *d) {
        auto *t = qobject_cast<frmTransfer *>(d);
        QVERIFY(t);
        if (shown)
            shown->append(t->lblMessage->text() + QStringLiteral(" resume=") + (t->cmdResume->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")));
        if (all)
            t->chkSelectedAll->click();
        if (button == "close")
            t->close();
        else
            t->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
}

// The message box shown now, if any.
inline QMessageBox *OpenBox()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
            return b;
    return nullptr;
}

// The status lines as "Status|Local|Size|Direction|Remote|Host".
inline QStringList StatusLines(const frmFTP &w)
{
    QStringList out;
    for (int i = 0; i < w.lvwStatus->topLevelItemCount(); ++i) {
        QStringList cols;
        for (int c = 0; c < 6; ++c)
            cols << w.lvwStatus->topLevelItem(i)->text(c);
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace ftptest
