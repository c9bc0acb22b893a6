#pragma once

#include "platform/Modal.h"

class MessageBoxRecorder;

#include <QPageLayout>
#include <QString>

// The printer set-up ("Mise en page", the print dialog) in window tests,
// without any printer of the system: the tests choose a PDF file, and a
// printer that is gone is one of this name.

// A printer that no system has.
inline const QString GonePrinter = QStringLiteral("Talvorine test printer (gone)");

// The page a test chooses: Letter, landscape, margins 10, 20, 30, 40 mm.
QPageLayout ChosenTestPage();

// Answers the printer set-up as a user who chooses "Print to File (PDF)"
// with this file and this page, and confirms. The file must not exist yet
// (the dialog would ask before it overwrites).
ModalSeam::Handler ChoosePdfFile(const QString &file, const QPageLayout &page = ChosenTestPage());

// The last box tells that GonePrinter is gone, titled TALVORINE, as the
// language file of the session ("FR" or "EN") words it.
bool GonePrinterTold(const MessageBoxRecorder &boxes, const QString &language);
