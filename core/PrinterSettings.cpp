/*
 * Saves a printer choice as text settings and builds it back from them. SavePrinterChoice writes
 * paper, orientation and margins through paperText and millimetres; ReadPrinterChoice parses them
 * with paperOf and marginsOf, so a change of format on one side needs the same change on the
 * other. The three layout parts stand or fall together: if one is missing or malformed, the choice
 * keeps its default layout, while the printer name or file is still returned.
 */
#include "PrinterSettings.h"

#include "core/Reglages.h"

#include <QMarginsF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

namespace {

const QString PORTRAIT = QStringLiteral("Portrait");
const QString LANDSCAPE = QStringLiteral("Landscape");
const QChar SEPARATOR = QLatin1Char('|');

// Millimetres as text: "." as decimal separator whatever the locale.
QString millimetres(double value)
{
    // Ten significant digits keep 215.9 as "215.9" without binary rounding noise, and 210 as
    // "210".
    return QString::number(value, 'g', 10);
}

QString paperText(const QPageSize &size)
{
    if (size.id() != QPageSize::Custom)
        return QPageSize::key(size.id());
    // A custom size has no standard key to find it by, so its measures go into the text: 100 by
    // 150.5 gives "Custom.100x150.5mm".
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("Custom.%1x%2mm").arg(millimetres(mm.width()), millimetres(mm.height()));
}

QPageSize paperOf(const QString &text)
{
    // Keys are compared exactly, letter case included. Custom is skipped because its measures have
    // to be read from the text below.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (id != QPageSize::Custom && QPageSize::key(QPageSize::PageSizeId(id)) == text)
            return QPageSize(QPageSize::PageSizeId(id));
    }
    static const QRegularExpression custom(QStringLiteral("^Custom\\.([0-9]+(?:\\.[0-9]+)?)x([0-9]+(?:\\.[0-9]+)?)mm$"));
    const QRegularExpressionMatch m = custom.match(text);
    if (!m.hasMatch())
        return QPageSize();
    const QSizeF mm(m.captured(1).toDouble(), m.captured(2).toDouble());
    // The pattern shuts out signs but lets "0" through, so zero sizes are refused here.
    if (mm.width() <= 0 || mm.height() <= 0)
        return QPageSize();
    // ExactMatch keeps a size that is merely close to a standard one from being turned into it.
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

bool marginsOf(const QString &text, QMarginsF *margins)
{
    const QStringList parts = text.split(SEPARATOR);
    if (parts.size() != 4)
        return false;
    // Parsed aside in the order left, top, right, bottom, as in "10|12.5|10|15"; the caller's
    // margins are set only once all four have passed.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok || v[i] < 0)
            return false;
    }
    *margins = QMarginsF(v[0], v[1], v[2], v[3]);
    return true;
}

}

PrinterChoice ReadPrinterChoice()
{
    using namespace Settings;
    PrinterChoice choice;
    choice.printerName = LireReglage(ImprimanteNom);
    choice.outputFile = LireReglage(ImprimanteFichier);
    // One or the other: a file wins, as the set-up's "print to file" does.
    if (choice.toFile())
        choice.printerName.clear();

    const QPageSize paper = paperOf(LireReglage(ImprimantePapier));
    const QString orientation = LireReglage(ImprimanteOrientation);
    QMarginsF margins;
    // Paper and orientation are tested first; any failure skips the assignment, so no half-read
    // layout is used.
    if (paper.isValid() && (orientation == PORTRAIT || orientation == LANDSCAPE)
        && marginsOf(LireReglage(ImprimanteMarges), &margins)) {
        choice.pageLayout = QPageLayout(paper, orientation == LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        margins, QPageLayout::Millimeter);
    }
    return choice;
}

bool SavePrinterChoice(const PrinterChoice &choice)
{
    using namespace Settings;
    // With an output file the printer name is stored empty, so the settings never hold both.
    QVector<QPair<SettingKey, QString>> values = {
        {ImprimanteNom, choice.toFile() ? QString() : choice.printerName},
        {ImprimanteFichier, choice.outputFile},
    };
    const QPageLayout &layout = choice.pageLayout;
    if (layout.isValid()) {
        const QMarginsF m = layout.margins(QPageLayout::Millimeter);
        values.append({ImprimantePapier, paperText(layout.pageSize())});
        values.append({ImprimanteOrientation, layout.orientation() == QPageLayout::Landscape ? LANDSCAPE : PORTRAIT});
        values.append({ImprimanteMarges, QStringList{millimetres(m.left()), millimetres(m.top()),
                                                     millimetres(m.right()), millimetres(m.bottom())}
                                             .join(SEPARATOR)});
    } else {
        // Empty texts replace the layout of an earlier choice. Read back, they give no valid paper
        // and so the default layout.
        values.append({ImprimantePapier, QString()});
        values.append({ImprimanteOrientation, QString()});
        values.append({ImprimanteMarges, QString()});
    }
    return EcrireReglages(values);
}
