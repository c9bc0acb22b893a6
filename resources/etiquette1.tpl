# Labels "2 colonnes": A4 sheet of 2 x 7 labels of 99.1 x 38.1 mm.
# Talvorine print template, see the README ("Print templates"). Lengths in
# tenths of a millimetre; the objects are placed in each label (cell).
talvorine-template 1
paper A4 portrait

field fArticle.Ean13 default=""
field fArticle.Nom default=""
field fArticle.RefArticle default=""
field fArticle.PrixTTC default=""

grid cell=991,381 columns=2 rows=7 origin=46.5,151.5 pitch=1016,381

text rect=15,15,976,70 field=fArticle.Nom size=11 bold
text rect=15,75,976,115 field=fArticle.RefArticle size=8
barcode rect=15,125,400,366 field=fArticle.Ean13 module=3.3 height=170 digits
text rect=420,180,976,300 field=fArticle.PrixTTC size=16 bold align=right valign=middle
