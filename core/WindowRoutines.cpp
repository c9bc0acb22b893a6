/*
 * Saves grid column widths, shows errors, captures and prints pictures, and looks after the choice
 * of the program's printer. LoadProgramPrinter restores the kept choice; ProgramPrinterReady
 * checks it before a print-out and sends the user to MiseEnPage when that printer is gone;
 * MiseEnPage stores what was confirmed. SauverLargeurColonnes reports its own failures in a box,
 * whereas ImprimerImage throws AppError and leaves the reporting to its caller.
 */
#include "WindowRoutines.h"

#include "core/Globales.h"
#include "core/Langue.h"
#include "core/PrinterSettings.h"
#include "core/Reglages.h"
#include "platform/AppError.h"
#include "platform/ErrorBox.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/PrinterDocument.h"
#include "platform/RegionalSettings.h"
#include "platform/SpreadGrid.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

void SauverLargeurColonnes(QWidget *fenetre, SpreadGrid *grille, const QString &cle)
{
    Q_UNUSED(fenetre);
    try {
        // Emptied before the grid is checked, so a null grid leaves the shared text empty instead
        // of holding the widths of an earlier grid.
        sLargeursColonnes.clear();
        if (!grille)
            throw AppError(ErrorNumbers::ObjectNotSet);
        for (int c = 1; c <= grille->MaxCols(); ++c)
            sLargeursColonnes += RegionalSettings::formatNumber(grille->ColWidth(c)) + QLatin1Char('|');
        if (!sLargeursColonnes.isEmpty()
            && !EcrireReglage(Settings::programSetting(cle), sLargeursColonnes))
            throw AppError(ErrorNumbers::PathFileAccess, UserText::key(QStringLiteral("set1")));
    } catch (const AppError &e) {
        // The error ends here: apart from the box, the caller gets no sign that the widths were
        // not saved.
        AfficherErreur(QString::number(e.number()), e.description(), QStringLiteral("CmdMAJ"));
    }
}

void AfficherErreur(const QString &texte, const QString &texte2, const QString &lieu)
{
    MsgBox(texte + QStringLiteral(" : ") + texte2 + QStringLiteral("\r\n") + lieu,
           MsgStyle::Critical | MsgStyle::SystemModal, QStringLiteral("Erreur Quendrival"));
}

namespace {

// The given rectangle (pixels, relative to the window's frame or to its
// client area) of a window, read from the screen so that the frame drawn by
// the window manager comes with it; from the window's own drawing where the
// platform does not let a program read the screen.
QImage captureWindow(QWidget *fenetre, bool clientOnly, int left, int top, int width, int height)
{
    if (!fenetre || width <= 0 || height <= 0)
        return QImage();
    const QRect origin = clientOnly ? QRect(fenetre->mapToGlobal(QPoint(0, 0)), fenetre->size())
                                    : fenetre->frameGeometry();
    const QRect area(origin.topLeft() + QPoint(left, top), QSize(width, height));
    QPixmap pixmap;
    if (QScreen *screen = fenetre->screen()) {
        // grabWindow counts from the corner of the screen, not of the desktop. On a second screen
        // that starts at x = 1920, a window at x = 2000 is read from x = 80.
        const QRect sg = screen->geometry();
        pixmap = screen->grabWindow(0, area.x() - sg.x(), area.y() - sg.y(), area.width(), area.height());
    }
    if (pixmap.isNull()) {
        const QPoint client = fenetre->mapToGlobal(QPoint(0, 0));
        // The widget can only draw its client area, so the wanted area is moved to client
        // coordinates and clipped. With a frame 8 pixels wide and 30 high above, a whole-window
        // area starts at (-8, -30) and is cut back to (0, 0). If nothing is left, the whole client
        // area is taken.
        const QRect inside = area.translated(-client).intersected(fenetre->rect());
        pixmap = fenetre->grab(inside.isEmpty() ? fenetre->rect() : inside);
    }
    return pixmap.toImage();
}

}

QImage CapturerFenetreActive()
{
    QWidget *fenetre = QApplication::activeWindow();
    if (!fenetre)
        return QImage();
    const QRect frame = fenetre->frameGeometry();
    return captureWindow(fenetre, false, 0, 0, frame.width(), frame.height());
}

void ImprimerImage(PrinterDocument &imprimante, const QImage &image)
{
    QPrinter *printer = imprimante.printer();
    if (!printer)
        throw AppError(ErrorNumbers::ObjectNotSet);
    const double width = image.width();
    const double height = image.height();
    // A square picture goes to portrait, and so does a null image (0 by 0), which then stops at
    // the height test below.
    printer->setPageOrientation(height < width ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (height == 0)
        throw AppError(ErrorNumbers::DivisionByZero);
    const double pictureAspect = width / height;

    // Printable area in hundredths of a millimetre.
    const QRectF page = printer->pageRect(QPrinter::Millimeter);
    const double pageWidth = page.width() * 100.0;
    const double pageHeight = page.height() * 100.0;
    const double pageAspect = pageWidth / pageHeight;
    double drawWidth;
    double drawHeight;
    // The side that fills the page first sets the scale. A 1600 x 900 picture (1.78) on a page of
    // 28000 x 19000 (1.47) takes the full width, 28000, and a height of 28000 / 1.78 = 15750; a
    // picture narrower than the page takes the full height instead.
    if (pictureAspect >= pageAspect) {
        drawWidth = pageWidth;
        drawHeight = pageWidth / pictureAspect;
    } else {
        drawHeight = pageHeight;
        drawWidth = pictureAspect * pageHeight;
    }

    QPainter *painter = imprimante.painter();
    if (!painter)
        throw AppError(ErrorNumbers::PrinterError);
    // Back to the printer's own units (device pixels at its resolution).
    const double perHundredth = printer->resolution() / 2540.0;
    // An inch is 2540 hundredths of a millimetre: at 600 dots per inch a width of 28000 becomes
    // about 6614 device pixels.
    painter->drawImage(QRectF(0, 0, drawWidth * perHundredth, drawHeight * perHundredth), image);
}

QString MenuPath(const QString &menu, const QString &entry)
{
    const auto shown = [](QString text) {
        // A doubled "&" stands for a real one, so it is parked as \x01 while the single marks are
        // removed: "R&&D &File" gives "R&D File".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        return text;
    };
    return shown(menu) + QStringLiteral(" > ") + shown(entry);
}

QString PrinterSetupPath()
{
    // The main window's captions: its design texts unless the language file
    // gives others.
    const auto caption = [](const char *key, const QString &design) {
        // Trimming serves the blank test only; a text that passes is returned with its spaces.
        const QString text = ProgramText(QStringLiteral("MAIN"), QString::fromLatin1(key));
        return text.trimmed().isEmpty() ? design : text;
    };
    return MenuPath(caption("mnuFichier", QStringLiteral("&File")),
                    caption("mnupreview", QStringLiteral("&Printer setup...")));
}

QString PrinterShownName(const QPrinter *printer)
{
    if (!printer)
        return QString();
    return PrinterShownName(PrinterChoiceOf(*printer));
}

QString PrinterShownName(const PrinterChoice &choice)
{
    return choice.toFile() ? choice.outputFile : choice.printerName;
}

void LoadProgramPrinter()
{
    const PrinterChoice choice = ReadPrinterChoice();
    if (!choice.isEmpty())
        SetProgramPrinter(choice);
}

bool MiseEnPage(QWidget *parent)
{
    // Cancelling is not an error.
    QPrintDialog dlgCommonDialog(ProgramPrinter(), parent);
    dlgCommonDialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dlgCommonDialog.setWindowTitle(QStringLiteral("Mise en page"));
    if (ShowModal(&dlgCommonDialog) != QDialog::Accepted)
        return false;
    ProgramPrinterConfirmed();
    // A failed write is only reported: the result stays true, because the caller asks whether the
    // user confirmed, not whether the choice was saved.
    if (!SavePrinterChoice(ProgramPrinterChoice()))
        ShowError(QStringLiteral("MiseEnPage"),
                  AppError(ErrorNumbers::PathFileAccess, UserText::key(QStringLiteral("set1"))));
    return true;
}

bool ProgramPrinterReady(QWidget *parent)
{
    // Only Gone stops a print-out; any other state lets it go on without a question.
    if (ProgramPrinterState() != PrinterState::Gone)
        return true;
    MsgBox(UserText::key(QStringLiteral("print2"), {ProgramPrinterChoice().printerName, PrinterSetupPath()}).text(),
           MsgStyle::OKOnly | MsgStyle::Exclamation, QStringLiteral("TALVORINE"));
    return MiseEnPage(parent);
}
