#include "platform/Modal.h"
#include "platform/NestedWait.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <optional>

// Modal windows in window tests: a queued handler answers the next one; a
// dialog met with no handler queued fails the test at once, naming the
// dialog, instead of waiting until CTest stops the test.

namespace {

const char *const ChildVariable = "TALVORINE_UNANSWERED_CHILD";

}

class TestModal : public QObject
{
    Q_OBJECT

private slots:
    void queuedHandlerAnswers()
    {
        TestEnv env;
        QDialog d;
        d.setObjectName(QStringLiteral("dlgEssai"));
        ModalSeam::push([](QDialog *shown) { shown->accept(); });
        QCOMPARE(ShowModal(&d), int(QDialog::Accepted));
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgEssai")});
        QCOMPARE(ModalSeam::pending(), 0);
    }

    // OpenModal: outside a nested wait the handler answers before it
    // returns; inside one it returns at once, and the handler answers the
    // dialog once the event loop runs, then `then` gets the result.
    void openModalDuringANestedWait_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("no wait beneath") << false;
        QTest::newRow("a nested wait beneath") << true;
    }

    void openModalDuringANestedWait()
    {
        QFETCH(bool, nested);
        TestEnv env;
        std::optional<NestedWait> wait;
        if (nested)
            wait.emplace();
        auto *d = new QDialog;
        d->setObjectName(QStringLiteral("dlgOuvert"));
        QPointer<QDialog> alive(d);
        ModalSeam::push([](QDialog *shown) { shown->accept(); });
        int result = -1;
        OpenModal(d, [&result](int r) { result = r; });
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgOuvert")});
        if (nested) {
            QCOMPARE(result, -1);
            QVERIFY(d->isVisible() && d->windowModality() == Qt::WindowModal);
        }
        QTRY_COMPARE(result, int(QDialog::Accepted));
        QTRY_VERIFY(!alive);
    }

    // Run as a child process: the child's test fails with the dialog's
    // title and object name, and its code goes on with a rejected dialog.
    void unansweredDialogFailsTheTest()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unansweredDialog")});
        const bool finished = child.waitForFinished(120000);
        if (!finished)
            child.kill();
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(finished, "the child waited for an answer");
        QVERIFY2(child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("FAIL!  : TestModal::unansweredDialog() modal dialog \"Essai sans reponse\" "
                                                "(dlgEssai) shown with no answer queued")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("after the dialog: 0")), qPrintable(output));
    }

    void unansweredDialog()
    {
        if (qEnvironmentVariableIsEmpty(ChildVariable))
            QSKIP("run by unansweredDialogFailsTheTest in a process of its own");
        TestEnv env;
        QDialog d;
        d.setObjectName(QStringLiteral("dlgEssai"));
        d.setWindowTitle(QStringLiteral("Essai sans reponse"));
        const int answer = ShowModal(&d);
        qDebug("after the dialog: %d", answer);
    }
};

QTEST_MAIN(TestModal)
#include "tst_modal.moc"
