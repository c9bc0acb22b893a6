#include "core/Globales.h"
#include "ftp/FtpWindowTest.h"
#include "platform/SpreadGrid.h"
#include "support/EveryWindow.h"
#include "support/ProductFixture.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <functional>

// Escape in every window of the program, with something typed in its first
// entry field: it presses the window's cancel button where the window has
// one, and does nothing anywhere else (the window stays open and keeps what
// was typed).

namespace {

// The windows whose Escape presses a button, and that button.
const QHash<QString, QString> kCancelButtons = {
    {QStringLiteral("frmLogin"), QStringLiteral("cmdCancel")},
    {QStringLiteral("frmPW"), QStringLiteral("cmdCancel")},
    {QStringLiteral("frmAbout"), QStringLiteral("cmdOK")},
    {QStringLiteral("frmConnect"), QStringLiteral("cmdCancel")},
    {QStringLiteral("frmMessage"), QStringLiteral("cmdOK")},
    {QStringLiteral("frmRename"), QStringLiteral("cmdCancel")},
};

const QString kTyped = QStringLiteral("zq");

// What was typed into a window: the field that took it and how to read
// that field back.
struct Typed {
    QWidget *field = nullptr;
    std::function<QString()> read;
};

// Types into the first field of the window that takes typing: a text field,
// else the first cell of a grid that takes an entry. No field when the
// window has none.
Typed typeIntoFirstField(QWidget *window)
{
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly()) {
            line->setFocus();
            line->end(false);
            QTest::keyClicks(line, kTyped);
            if (line->text().contains(kTyped))
                return {line, [line] { return line->text(); }};
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly()) {
            plain->setFocus();
            QTest::keyClicks(plain, kTyped);
            return {plain, [plain] { return plain->toPlainText(); }};
        } else if (auto *rich = qobject_cast<QTextEdit *>(w); rich && !rich->isReadOnly()) {
            rich->setFocus();
            QTest::keyClicks(rich, kTyped);
            return {rich, [rich] { return rich->toPlainText(); }};
        }
    }
    for (QWidget *w : children) {
        auto *grid = qobject_cast<SpreadGrid *>(w);
        if (!grid || !grid->isVisible() || !grid->isEnabled())
            continue;
        for (int row = 1; row <= grid->MaxRows(); ++row) {
            for (int col = 1; col <= grid->MaxCols(); ++col) {
                if (grid->EnterText(col, row, kTyped) && grid->GetText(col, row).contains(kTyped)) {
                    grid->setFocus();
                    grid->setCurrentCell(row - 1, col - 1);
                    return {grid, [grid, col, row] { return grid->GetText(col, row); }};
                }
            }
        }
    }
    return {};
}

}

class TestEscapeKey : public QObject
{
    Q_OBJECT

private:
    // Opens the window, types, presses Escape and checks the outcome.
    void pressEscape(const WindowOpener &opener)
    {
        std::unique_ptr<QWidget> window = opener.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();

        const QString button = kCancelButtons.value(opener.className);
        std::unique_ptr<QSignalSpy> pressed;
        if (!button.isEmpty()) {
            auto *b = window->findChild<QAbstractButton *>(button);
            QVERIFY2(b, qPrintable(opener.name() + QStringLiteral(": no button ") + button));
            pressed = std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked);
        }

        const Typed typed = typeIntoFirstField(window.get());
        QTest::keyClick(typed.field ? typed.field : window.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();

        if (pressed) {
            QCOMPARE(pressed->count(), 1);
            QVERIFY2(!window->isVisible(), qPrintable(opener.name() + QStringLiteral(" stayed open")));
        } else {
            QVERIFY2(window->isVisible(), qPrintable(opener.name() + QStringLiteral(" was closed by Escape")));
            if (typed.field)
                QVERIFY2(typed.read().contains(kTyped), qPrintable(opener.name() + QStringLiteral(" lost what was typed")));
        }
    }

private slots:
    // Every window class of the sources is walked below.
    void everyWindowIsWalked()
    {
        TestEnv env;
        ftptest::StoreGuard store;
        OpenWindowSession(env);
        QWidget owner;
        QStringList walked;
        for (const WindowOpener &w : EveryTranslatedWindow() + EveryOtherDialog(&owner))
            walked << w.className;
        walked.removeDuplicates();
        walked.sort();
        QCOMPARE(walked, WindowClassesInTheSources({QStringLiteral("ProgramDialog"), QStringLiteral("QMainWindow")}));
        for (const QString &name : kCancelButtons.keys())
            QVERIFY(walked.contains(name));
    }

    void translatedWindows_data()
    {
        QTest::addColumn<int>("index");
        const QVector<WindowOpener> windows = EveryTranslatedWindow();
        for (int i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable(windows.at(i).name())) << i;
    }

    void translatedWindows()
    {
        QFETCH(int, index);
        TestEnv env;
        ftptest::StoreGuard store;
        OpenWindowSession(env);
        pressEscape(EveryTranslatedWindow().at(index));
    }

    void otherDialogs_data()
    {
        QTest::addColumn<int>("index");
        const QVector<WindowOpener> dialogs = EveryOtherDialog(nullptr);
        for (int i = 0; i < dialogs.size(); ++i)
            QTest::newRow(qPrintable(dialogs.at(i).name())) << i;
    }

    void otherDialogs()
    {
        QFETCH(int, index);
        TestEnv env;
        ftptest::StoreGuard store;
        OpenWindowSession(env);
        iModeArticle = 2;
        lIdProduitCourant = ProductFixture::Id;
        const WindowOpener article = EveryTranslatedWindow().at(9);
        QCOMPARE(article.name(), QStringLiteral("frmArticle modify"));
        std::unique_ptr<QWidget> owner = article.open();
        pressEscape(EveryOtherDialog(owner.get()).at(index));
    }
};

QTEST_MAIN(TestEscapeKey)
#include "tst_escapekey.moc"
