# Labels "3 colonnes": A4 sheet of 3 x 7 labels of 63.5 x 38.1 mm.
# Talvorine print template, see the README ("Print templates"). Lengths in
# tenths of a millimetre; the objects are placed in each label (cell).
talvorine-template 1
paper A4 portrait

field fArticle.Ean13 default=""
field fArticle.Nom default=""
field fArticle.PrixTTC default=""

grid cell=635,381 columns=3 rows=7 origin=72.5,151.5 pitch=660,381

text rect=15,15,620,65 field=fArticle.Nom size=10 bold
text rect=15,70,620,125 field=fArticle.PrixTTC size=13 bold align=right
barcode rect=15,130,620,366 field=fArticle.Ean13 module=3.3 height=170 digits
