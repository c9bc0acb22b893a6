#pragma once

#include "product/ProductView.h"

class PrintDocument;
class QWidget;

// The product sheet of the product a window shows ("F&iche"): on the
// window's print engine, from "ft1.tpl" beside the program, the product's
// first picture, the fields and the characteristics table, then the preview
// (a child of the window), on the program's printer (ProgramPrinterReady: a
// chosen printer that has gone is told and another is chosen, or there is
// no sheet). While an earlier sheet's preview is open, message 126 and
// nothing else. A template that cannot be read, or any other failure
// once the document is open, is shown in a box titled "GenererFiche" and
// closes the document; a picture that cannot be read is shown the same way
// and the sheet goes on without it.
void GenererFiche(PrintDocument &PrintDoc1, QWidget *owner, const ProductView &product);
