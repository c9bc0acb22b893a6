/*
 * Builds a product's sheet on the window's print engine and shows its preview: the checks come
 * first, then one reported block opens the template, draws the picture, fills the fields and
 * places the template. The document opened here stays open for the preview when that block
 * succeeds and is closed when it fails.
 */
#include "GenererFiche.h"

#include "core/Langue.h"
#include "core/WindowRoutines.h"
#include "platform/ErrorBox.h"
#include "platform/MsgBox.h"
#include "platform/PrintDocument.h"
#include "platform/PrintPreview.h"
#include "platform/ProgramFolder.h"
#include "product/ProductSheet.h"

void GenererFiche(PrintDocument &PrintDoc1, QWidget *owner, const ProductView &product)
{
    const QString routine = QStringLiteral("GenererFiche");
    // Tested before NewDocument, so the sheet already open is left alone.
    if (PrintDoc1.DocumentOpen()) {
        MsgBox(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("126")), MsgStyle::OKOnly,
               QStringLiteral("TALVORINE"));
        return;
    }
    // A chosen printer that has gone: another choice first, or no sheet.
    if (!ProgramPrinterReady(owner))
        return;
    PrintDoc1.NewDocument();
    const bool shown = RunReported(routine, [&] {
        PrintTemplate tpl = PrintDoc1.LoadTemplate(ProgramFolder::file(ProductSheet::TemplateFile));
        if (!product.lstPicture.isEmpty()) {
            using namespace ProductSheet;
            // The result is ignored on purpose: a failure of the picture ends in this inner call
            // and does not reach the outer one, which would give up the sheet.
            RunReported(routine, [&] {
                PrintDoc1.DrawPicture(PictureLeft, PictureTop, PictureRight, PictureBottom,
                                      product.lstPicture.first(), PrintDocument::PictureFitCentred);
            });
        }
        RemplirChampsFiche(PrintDoc1, tpl, product);
        PrintDoc1.PlaceTemplate(tpl);
        ShowPrintPreview(&PrintDoc1, owner);
    });
    // A document left open would refuse every later sheet.
    if (!shown)
        PrintDoc1.CloseDocument();
}
