#include "PrinterSetup.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

QPageLayout ChosenTestPage()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40),
                       QPageLayout::Millimeter);
}

ModalSeam::Handler ChoosePdfFile(const QString &file, const QPageLayout &page)
{
    return [file, page](QDialog *d) {
        auto *dialog = qobject_cast<QPrintDialog *>(d);
        QVERIFY2(dialog, "the printer set-up is a print dialog");
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        // The printers, then "Print to File (PDF)" last.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(file);
        // What the dialog's page properties set.
        dialog->printer()->setPageLayout(page);
        dialog->accept();
    };
}
