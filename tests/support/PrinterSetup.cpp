/*
 * Plays the user in the print dialog and checks the message about a printer that is gone.
 * ChoosePdfFile only builds a handler; its steps run later, when the dialog is shown, and a failed
 * check returns before the dialog is accepted.
 */
#include "PrinterSetup.h"

#include "support/MessageBoxRecorder.h"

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
    // File and page are captured by value, because the handler runs after the caller's arguments
    // may be gone.
    return [file, page](QDialog *d) {
        auto *dialog = qobject_cast<QPrintDialog *>(d);
        QVERIFY2(dialog, "the printer set-up is a print dialog");
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        // The printers, then "Print to File (PDF)" last.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        // These child widgets belong to Qt's own dialog and are found by object name; the check
        // below fails if Qt names them differently.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(file);
        // What the dialog's page properties set.
        dialog->printer()->setPageLayout(page);
        dialog->accept();
    };
}

bool GonePrinterTold(const MessageBoxRecorder &boxes, const QString &language)
{
    // Any language but "FR" expects the English text. Both texts spell out the value of
    // GonePrinter, so change them together with it.
    const QString text = language == QLatin1String("FR")
        ? QStringLiteral("L'imprimante « Talvorine test printer (gone) » choisie dans Fichier > Mise en page... "
                         "n'est plus disponible. Choisissez-en une autre maintenant ; si vous annulez, rien "
                         "n'est imprimé.")
        : QStringLiteral("The printer \"Talvorine test printer (gone)\" chosen in File > Printer setup... "
                         "is no longer available. Choose another one now; if you cancel, nothing is printed.");
    // The count is tested first because last() needs a non-empty list.
    return boxes.count() > 0 && boxes.last().title == QLatin1String("TALVORINE") && boxes.last().text == text;
}
