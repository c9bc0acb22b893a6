# Labels "Avec description": A4 sheet of 2 x 4 labels of 99.1 x 67.7 mm.
# Talvorine print template, see the README ("Print templates"). Lengths in
# tenths of a millimetre; the objects are placed in each label (cell).
talvorine-template 1
paper A4 portrait

field fArticle.Ean13 default=""
field fArticle.Nom default=""
field fArticle.dDescription default=""
field fArticle.RefArticle default=""
field fArticle.PrixTTC default=""

grid cell=991,677 columns=2 rows=4 origin=46.5,131 pitch=1016,677

text rect=15,15,976,75 field=fArticle.Nom size=12 bold
text rect=15,80,976,120 field=fArticle.RefArticle size=8
text rect=15,130,976,410 field=fArticle.dDescription size=8 wrap
barcode rect=15,420,400,662 field=fArticle.Ean13 module=3.3 height=180 digits
text rect=420,480,976,600 field=fArticle.PrixTTC size=18 bold align=right valign=middle
