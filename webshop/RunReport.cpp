/*
 * Collects what a run has to tell and turns it into text for the owner. addFile and addKept drop
 * repeats as entries come in, so FormatRunReport can print the lists as they stand. It gathers one
 * string for each part that has something to say, in a fixed order, and joins them at the end
 * without changing the report.
 */
#include "RunReport.h"

#include "core/Langue.h"

#include <algorithm>

namespace {

// The report is the program's own text: in the program language, also
// while the generator reads the site language's texts.
QString Message(const char *key)
{
    return ProgramText(QStringLiteral("MESSAGES"), QLatin1String(key));
}

// EarlierCopy and Failed carry their whole text in detail and need no message. FormatRunReport
// leaves disk-full files out before calling, so that case is not reached from there.
QString ReasonText(const RunReport::File &f)
{
    switch (f.reason) {
    case RunReport::Reason::Unwritable: return Message("172");
    case RunReport::Reason::UnsafeName: return Message("173").arg(f.detail);
    case RunReport::Reason::NameTaken: return Message("174").arg(f.detail);
    case RunReport::Reason::NoSource: return Message("175").arg(f.detail);
    case RunReport::Reason::EarlierCopy: return f.detail;
    case RunReport::Reason::Failed: return f.detail;
    case RunReport::Reason::DiskFull: return Message("172");
    }
    return QString();
}

}

void RunReport::addFile(const QString &name, Reason reason, const QString &detail)
{
    // A picture shown from an earlier copy must stay out of notWritten, which fileNames reads.
    QVector<File> &files = reason == Reason::EarlierCopy ? earlier : notWritten;
    // The detail counts too: one name with the same reason but two different details gives two
    // entries.
    for (const File &f : std::as_const(files)) {
        if (f.name == name && f.reason == reason && f.detail == detail)
            return;
    }
    files.append(File{name, reason, detail});
}

void RunReport::addKept(const QString &name, const QString &instead)
{
    for (Kept &k : kept) {
        if (k.name == name) {
            // A later call may supply the replacement name the first one lacked, but a name once
            // set stays: with b.gif stored, a second call giving c.gif changes nothing.
            if (k.instead.isEmpty())
                k.instead = instead;
            return;
        }
    }
    kept.append(Kept{name, instead});
}

QStringList RunReport::fileNames() const
{
    QStringList names;
    for (const File &f : notWritten)
        names << f.name;
    return names;
}

QString FormatRunReport(const RunReport &report)
{
    QStringList parts;
    // A full disk is told once, with the number of files it kept from being
    // written; the others are named.
    const auto diskFull = std::count_if(report.notWritten.cbegin(), report.notWritten.cend(),
                                        [](const RunReport::File &f) { return f.reason == RunReport::Reason::DiskFull; });
    if (diskFull > 0)
        parts << Message("shop6").arg(diskFull);
    if (report.list != ListState::Whole)
        parts << Message(report.list == ListState::Damaged ? "shop11" : "shop12").arg(report.listName);
    // With five files of which three met a full disk, the message above gets 3 and this part lists
    // the other two; with three of three the heading is left out.
    if (report.notWritten.size() > diskFull) {
        QString part = Message("140");
        for (const RunReport::File &f : report.notWritten) {
            if (f.reason != RunReport::Reason::DiskFull)
                part += QLatin1Char('\n') + f.name + QLatin1String(" : ") + ReasonText(f);
        }
        parts << part;
    }
    if (!report.earlier.isEmpty()) {
        QString part = Message("shop5");
        for (const RunReport::File &f : report.earlier)
            part += QLatin1Char('\n') + f.name + QLatin1String(" : ") + ReasonText(f);
        parts << part;
    }
    if (!report.kept.isEmpty()) {
        QString part = Message("shop1");
        for (const RunReport::Kept &k : report.kept) {
            part += QLatin1Char('\n') + k.name;
            if (!k.instead.isEmpty())
                part += QLatin1String(" : ") + Message("shop2").arg(k.instead);
        }
        parts << part;
    }
    if (!report.ignored.isEmpty()) {
        QString part = Message("170");
        for (const RunReport::Ignored &i : report.ignored) {
            part += QLatin1Char('\n');
            // Both values go in through one arg call, so a percent sign and digit in the first is
            // not taken for a place marker.
            if (i.setting == RunReport::Setting::ShippingCost)
                part += ProgramText(QStringLiteral("CATALOG"), QStringLiteral("50")) + QStringLiteral(" \u2014 ")
                        + Message("176").arg(i.what, i.value);
            else
                part += ProgramText(QStringLiteral("CATALOG"), QStringLiteral("1")) + QStringLiteral(" \u2014 ")
                        + Message("177").arg(i.what, i.value);
        }
        parts << part;
    }
    if (!report.shared.isEmpty()) {
        QString part = Message("171");
        for (const RunReport::SharedPage &s : report.shared)
            part += QLatin1Char('\n') + s.fileName + QLatin1String(" : ") + s.labels.join(QLatin1String(", "));
        parts << part;
    }
    if (report.removedPages > 0 || report.removedPictures > 0)
        parts << Message("178").arg(report.removedPages).arg(report.removedPictures);
    // Gives an empty string when no part was added.
    return parts.join(QLatin1String("\n\n"));
}
