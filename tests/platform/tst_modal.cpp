#include "platform/Modal.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QProcess>
#include <QtTest>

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
