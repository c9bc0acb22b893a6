# Product sheet: "F&iche" of the product record.
# Talvorine print template, see the README ("Print templates"). Lengths in
# tenths of a millimetre from the paper's top-left corner. The program draws
# the product's picture in 1246,769,1857,1412 and the characteristics table
# in 203,1533,1904,2733: keep those two areas free.
talvorine-template 1
paper A4 portrait

field fArticle.Nom default=""
field fArticle.dDescription default=""
field fArticle.Ean13 default=""
field fArticle.RefArticle default=""
field fArticle.PrixTTC default=""
field fArticle.Marque default=""
field fArticle.Model default=""
field fArticle.copyright default=""
field fArticle.SSCategorie default=""

# Name, group / subgroup, description
text rect=203,150,1904,330 field=fArticle.Nom font="DejaVu Sans" size=20 bold wrap
text rect=203,340,1904,400 field=fArticle.SSCategorie size=10 italic
line from=203,420 to=1904,420
text rect=203,450,1904,740 field=fArticle.dDescription size=10 wrap

# Left of the picture
text rect=203,790,560,850 text="Référence" size=9
text rect=570,790,1200,850 field=fArticle.RefArticle size=10 bold
text rect=203,870,560,930 text="Marque" size=9
text rect=570,870,1200,930 field=fArticle.Marque size=10
text rect=203,950,560,1010 text="Modèle" size=9
text rect=570,950,1200,1010 field=fArticle.Model size=10
text rect=203,1040,560,1140 text="Prix TTC" size=9 valign=middle
text rect=570,1040,1200,1140 field=fArticle.PrixTTC size=16 bold valign=middle
barcode rect=203,1170,580,1412 field=fArticle.Ean13 module=3.3 height=180 digits

# Above the characteristics table
text rect=203,1450,1904,1520 text="Caractéristiques" size=11 bold

# Foot of the page
line from=203,2800 to=1904,2800
text rect=203,2820,1904,2880 field=fArticle.copyright size=8 align=center
