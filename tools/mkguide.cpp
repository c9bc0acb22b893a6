// Turns the user guide (Markdown) into the PDF shipped beside the program.
// Usage: mkguide <guide.md> <output.pdf>
// Runs at build time without a display (QT_QPA_PLATFORM=offscreen).

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Qt takes argc by reference and removes its own options, such as -platform, so the count
    // below sees only the program's arguments. Fonts and text layout also need this object to
    // exist first.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkguide <guide.md> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkguide: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    // The guide is decoded as UTF-8 whatever the locale, while the two paths use the local
    // encoding.
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    document.setDefaultFont(font);

    const QString sortie = QString::fromLocal8Bit(argv[2]);
    QPdfWriter pdf(sortie);
    pdf.setTitle(QStringLiteral("Talvorine - Guide de l'utilisateur"));
    pdf.setCreator(QStringLiteral("Talvorine"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    // print() returns no status, hence the look at the file's presence after it.
    document.print(&pdf);
    if (!QFile::exists(sortie)) {
        std::fprintf(stderr, "mkguide: %s was not written\n", argv[2]);
        return 1;
    }
    return 0;
}
