"""Synthetic catalogue for the web shop benchmark (fixed seed): products,
families, six languages, three characteristics per family, one small picture
each; the same records as a Hugo site with one layout of like markup.

    webshop_data.py <built program folder> <work folder> <products> <families>
"""

import os
import random
import shutil
import sqlite3
import sys

LANGS = ["FR", "EN", "NL", "DE", "IT", "ES"]
WORDS = ("lampe table chaise bureau jardin pot vis clou outil rouge bleu vert grand petit solide "
         "bois metal verre cuivre acier lin coton laine papier carton").split()


def text(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def main():
    program, work, count, families = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(20261217)
    prog = os.path.join(work, "program")
    if os.path.exists(work):
        shutil.rmtree(work)
    shutil.copytree(program, prog, ignore=shutil.ignore_patterns("temp", "catalog", "*.txt"))
    os.makedirs(os.path.join(work, "settings"))
    pics = os.path.join(work, "pictures")
    os.makedirs(pics)
    picture = open(os.path.join(prog, "img", "shopcart.gif"), "rb").read()

    hugo = os.path.join(work, "hugo")
    for d in ("content", "layouts/_default", "static/images"):
        os.makedirs(os.path.join(hugo, d))
    with open(os.path.join(hugo, "hugo.toml"), "w") as f:
        f.write('baseURL = "http://127.0.0.1/"\ntitle = "Boutique"\n'
                'disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]\n'
                '[taxonomies]\n')
    frame_head = ('<!DOCTYPE HTML><html><head><title>{{ .Title }}</title>'
                  '<meta name="keywords" content="{{ .Site.Title }}"><link rel="stylesheet" href="/store.css"></head>'
                  '<body><table background="/images/topbkg1.gif"><tr><td><img src="/images/logo.gif"></td></tr></table>'
                  '<script src="/menu_var.js"></script><script src="/menu_engine.js"></script>')
    frame_foot = '<p align="center"><font face="Arial" size="1">2004 talvorine</font></p></body></html>'
    with open(os.path.join(hugo, "layouts/_default/single.html"), "w") as f:
        f.write(frame_head + '<h1>{{ .Params.ref }} / {{ .Title }}</h1><table id="table1"><tr><td>{{ .Params.description }}</td>'
                '<td><img name="bigimage" src="/images/{{ .Params.picture }}"></td></tr></table>'
                '<table id="table3">{{ range .Params.attributes }}<tr><td><b>{{ .label }}</b></td><td>{{ .value }}</td></tr>{{ end }}'
                '</table>' + frame_foot)
    with open(os.path.join(hugo, "layouts/_default/list.html"), "w") as f:
        f.write(frame_head + '<h1>{{ .Title }}</h1><table id="table1">{{ range .Pages }}<tr><td><a href="{{ .RelPermalink }}">'
                '<img src="/images/{{ .Params.picture }}" width="184" height="185"></a></td><td>{{ .Params.ref }}</td>'
                '<td>{{ .Title }}</td><td>{{ .Params.price }} EUR</td><td><form name="order"><input type="hidden" name="ID_NUM" '
                'value="{{ .Params.ref }}"><input type="hidden" name="PRICE" value="{{ .Params.price }}"></form></td></tr>{{ end }}'
                '</table>' + frame_foot)

    db = sqlite3.connect(os.path.join(prog, "talvorine.db"))
    c = db.cursor()
    next_id = 1000
    fams = []
    for g in range(max(1, families // 10)):
        gid = next_id
        next_id += 1
        c.execute("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (?, 1, ?, 1)",
                  (gid, "Groupe %d" % g))
        for f_ in range(10):
            if len(fams) >= families:
                break
            fid = next_id
            next_id += 1
            c.execute("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (?, ?, ?, 2)",
                      (fid, gid, "Famille %d" % len(fams)))
            chars = []
            for k in range(3):
                cid = next_id
                next_id += 1
                c.execute("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (?, ?, ?, 3)",
                          (cid, fid, "Carac %d" % k))
                chars.append(cid)
            fams.append((gid, fid, "Groupe %d" % g, "Famille %d" % len(fams), chars))
    for (gid, fid, gl, fl, _) in fams:
        os.makedirs(os.path.join(hugo, "content", "f%d" % fid))
        with open(os.path.join(hugo, "content", "f%d" % fid, "_index.md"), "w") as f:
            f.write('---\ntitle: "%s / %s"\n---\n' % (gl, fl))
    cols = ["sNom" + l for l in LANGS] + ["sObservation" + l for l in LANGS]
    for i in range(count):
        gid, fid, gl, fl, chars = fams[i % len(fams)]
        pid = i + 1
        names = [text(rng, 3) for _ in LANGS]
        descs = [text(rng, 25) for _ in LANGS]
        price = "%d.%02d" % (rng.randint(1, 500), rng.randint(0, 99))
        ref = "%05d/2026" % pid
        c.execute("INSERT INTO T_PRODUIT (idProduit, sRef, sPrixVenteHT, sPrixVenteTTC, idCategorie, idFamille, sCategorie, "
                  "sFamille, %s) VALUES (?,?,?,?,?,?,?,?,%s)" % (",".join(cols), ",".join("?" * len(cols))),
                  [pid, ref, price, price, gid, fid, gl, fl] + names + descs)
        pic = os.path.join(pics, "p%05d.gif" % pid)
        with open(pic, "wb") as f:
            f.write(picture)
        shutil.copy(pic, os.path.join(hugo, "static/images"))
        c.execute("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)", (pid, pic))
        attrs = []
        for cid in chars:
            v = text(rng, 1)
            c.execute("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) VALUES (?, ?, ?)", (cid, pid, v))
            attrs.append(v)
        with open(os.path.join(hugo, "content", "f%d" % fid, "p%05d.md" % pid), "w") as f:
            f.write('---\ntitle: "%s"\nref: "%s"\nprice: "%s"\npicture: "p%05d.gif"\ndescription: "%s"\nattributes:\n%s---\n'
                    % (names[0], ref, price, pid, descs[0],
                       "".join('  - label: "Carac %d"\n    value: "%s"\n' % (k, v) for k, v in enumerate(attrs))))
    # The product counter: the last number handed out.
    c.execute("UPDATE PARAM SET Ref_Produit = ?", (count,))
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
