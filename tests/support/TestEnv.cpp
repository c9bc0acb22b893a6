#include "TestEnv.h"

#include "platform/Modal.h"
#include "platform/PrinterDocument.h"

#include <QDialog>
#include <QtTest>

namespace {

// A dialog shown with no handler queued would wait for a user who never
// comes: the test fails at once, naming it.
void FailUnanswered(QDialog *dialog)
{
    const QString name = dialog->windowTitle().isEmpty() ? dialog->objectName() : dialog->windowTitle();
    const QByteArray message = QStringLiteral("modal dialog \"%1\" (%2) shown with no answer queued (ModalSeam::push)")
                                   .arg(name, dialog->objectName())
                                   .toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

}

TestEnv::TestEnv(Option option)
    : LogicTestEnv(option)
{
    ModalSeam::clear();
    ModalSeam::clearShown();
    ModalSeam::setUnansweredGuard(FailUnanswered);
    PrinterSeam::redirectToPdf(QString());
    PrinterSeam::resetProgramPrinter();
    m_boxes = std::make_unique<MessageBoxRecorder>();
}

TestEnv::~TestEnv()
{
    ModalSeam::clear();
    m_boxes.reset();
    PrinterSeam::redirectToPdf(QString());
    PrinterSeam::resetProgramPrinter();
    ModalSeam::setUnansweredGuard(nullptr);
    ModalSeam::clearShown();
}
