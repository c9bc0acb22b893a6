#pragma once

// Routines of windows shared by several parts of the program: the
// column-width setting of a grid, the error box, and the print-screen pair
// (capture the active window, print a picture fitted to the page).

#include <QImage>
#include <QString>

class PrinterDocument;
class QPrinter;
struct PrinterChoice;
class QWidget;
class SpreadGrid;

// Column widths of a grid, as one setting (application MORVELANTA, section
// TALVORINE, the caller's key): for each column from 1 to MaxCols its width
// followed by "|", e.g. "12|8.5|20|". Widths are in the grid's own unit
// (SpreadGrid::ColWidth, one unit = SpreadGrid::PixelsPerWidthUnit pixels),
// written in the program's number format (RegionalSettings::formatNumber).
// The product list reads them back with Decouper and gives each one to
// SpreadGrid::SetColWidth. A grid without columns leaves the setting as it
// was. Failures show the error box (place "CmdMAJ"); the window is not used.
// The text built is left in sLargeursColonnes.
void SauverLargeurColonnes(QWidget *fenetre, SpreadGrid *grille, const QString &cle);

// The error box: "<texte> : <texte2>", a new line, and lieu; critical icon,
// OK alone, system-modal, titled "Erreur Quendrival".
void AfficherErreur(const QString &texte, const QString &texte2, const QString &lieu);

// The program's active window as a picture at screen resolution, its frame
// included where the platform lets a program read the screen (its client
// area alone elsewhere). A null image when no window of the program is
// active.
QImage CapturerFenetreActive();

// Prints the picture fitted to the printable page of the document's printer:
// landscape when it is wider than high (set before the page is measured),
// drawn from the top-left corner of the printable area, as large as the
// page allows with its proportions kept. The document is left open: the
// caller ends it. A picture of height 0 raises AppError 11 after the
// orientation was set, and nothing is drawn.
void ImprimerImage(PrinterDocument &imprimante, const QImage &image);

// "Menu > Entry" as menus show them: the captions without their "&" marks.
QString MenuPath(const QString &menu, const QString &entry);
// Where the program's printer is chosen: the main window's File > Printer
// set-up entry as the language file names it ("Fichier > Mise en page...").
QString PrinterSetupPath();
// A printer as a message names it: the file it prints to, or its name.
QString PrinterShownName(const QPrinter *printer);
QString PrinterShownName(const PrinterChoice &choice);

// The program's printer takes the choice kept in the settings (nothing
// changes when none is kept). The main window calls it when it loads.
void LoadProgramPrinter();
// The printer set-up ("Mise en page"): the print dialog on the program's
// printer. A confirmed choice is the one every print-out starts from, and
// is kept in the settings for the next runs (a failed write is shown in
// the error box; the choice still holds for this run). False when the user
// cancels it: nothing changes.
bool MiseEnPage(QWidget *parent);
// Asked before every print-out (the list, Print Screen, the product sheet
// and the labels). A chosen printer that is no longer on the system is told
// (MESSAGES print2, with the printer and PrinterSetupPath()) and the printer
// set-up opens for another choice: true when the print-out can go on from
// the program's printer as it now is, false when the user cancelled the
// set-up (nothing is printed, nothing is previewed).
bool ProgramPrinterReady(QWidget *parent);
