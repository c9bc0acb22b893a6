# Labels "4 colonnes": A4 sheet of 4 x 10 labels of 48.5 x 25.4 mm.
# Talvorine print template, see the README ("Print templates"). Lengths in
# tenths of a millimetre; the objects are placed in each label (cell).
talvorine-template 1
paper A4 portrait

field fArticle.Ean13 default=""
field fArticle.Nom default=""
field fArticle.RefArticle default=""
field fArticle.PrixTTC default=""

grid cell=485,254 columns=4 rows=10 origin=80,215 pitch=485,254

text rect=15,15,470,45 field=fArticle.Nom size=7 bold
text rect=15,48,185,75 field=fArticle.RefArticle size=6
text rect=190,45,470,78 field=fArticle.PrixTTC size=8 bold align=right
barcode rect=15,80,470,239 field=fArticle.Ean13 module=3.0 height=110 digits
