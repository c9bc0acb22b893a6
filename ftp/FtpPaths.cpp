/*
 * Turns paths into folder paths ending in "/", checks and picks names, and converts numbers and
 * transfer types to and from text. The functions keep no state except the list of drive roots:
 * SetDriveRoots replaces it and NormalizePath reads it for local paths, so a drive entry is
 * recognised only once its root has been set.
 */
#include "FtpPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

QStringList &DriveRoots()
{
    static QStringList roots;
    return roots;
}

// The root of a drive entry "root  [label]", or "" when it is none.
QString DriveEntryRoot(const QString &path)
{
    const QString t = path.trimmed();
    if (!t.endsWith(QLatin1Char(']')))
        return QString();
    const int open = t.lastIndexOf(QLatin1Char('['));
    // Also keeps at(open - 1) inside the text. "/mnt/usb  [Data]" has its bracket at 10 and leaves
    // "/mnt/usb".
    if (open <= 0 || !t.at(open - 1).isSpace())
        return QString();
    const QString root = t.left(open).trimmed();
    // "photos [2023]" gets this far too; only the exact match with a listed root tells a drive
    // entry from such a folder.
    return DriveRoots().contains(root) ? root : QString();
}

} // namespace

void SetDriveRoots(const QStringList &roots)
{
    DriveRoots() = roots;
}

QString NormalizePath(QString &path, bool remote)
{
    QString p;
    if (!remote)
        p = DriveEntryRoot(path);
    // Empty for a remote path or when no drive entry was found: the path is then taken as it came,
    // untrimmed.
    if (p.isEmpty())
        p = path;
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    path = p;
    return p;
}

QString TypedFolder(const QString &typed, const std::function<bool(const QString &)> &isFolder)
{
    const QString trimmed = typed.trimmed();
    // The folder test is called only when trimming would change the text.
    if (trimmed == typed || isFolder(typed))
        return typed;
    return trimmed;
}

QString IconByExtension(const QString &name)
{
    // The dot counts among the four, so "a.jpeg" yields "JPEG" and ends as a plain "File".
    const QString ext = name.right(4).toUpper();
    if (ext == QLatin1String(".TXT"))
        return QStringLiteral("TextFile");
    for (const char *z : {".ZIP", ".ARJ", ".TGZ", ".TAR", ".LZH", ".LZA"})
        if (ext == QLatin1String(z))
            return QStringLiteral("ZipFile");
    for (const char *x : {".EXE", ".COM", ".BAT"})
        if (ext == QLatin1String(x))
            return QStringLiteral("ExeFile");
    for (const char *i : {".JPG", ".BMP", ".IMG", ".GIF"})
        if (ext == QLatin1String(i))
            return QStringLiteral("ImageFile");
    if (ext == QLatin1String(".HLP"))
        return QStringLiteral("HelpFile");
    return QStringLiteral("File");
}

bool LocalPathExists(const QString &path)
{
    const QFileInfo fi(path);
    // exists() follows links and is false for a dangling one, hence the second test.
    return fi.exists() || fi.isSymLink();
}

QString LocalParent(const QString &path)
{
    // Dropping the last character keeps a closing "/" from being taken for the cut. "/" becomes
    // empty, no cut is found, and the root is returned.
    const QString without = path.left(path.size() - 1);
    const int cut = without.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return path;
    return path.left(cut + 1);
}

QString UniqueName(const QString &base, const QStringList &taken, Qt::CaseSensitivity cs)
{
    if (!taken.contains(base, cs))
        return base;
    for (int i = 0; i <= 32767; ++i) {
        const QString name = base + QString::number(i);
        if (!taken.contains(name, cs))
            return name;
    }
    return QString();
}

QString BadLocalName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The new name is empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The name %1 is not allowed").arg(name);
    for (const QChar c : name) {
        if (c == QLatin1Char('/'))
            return QStringLiteral("A name cannot hold \"/\"");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A name cannot hold control characters");
    }
    return QString();
}

double LeadingNumber(const QString &text)
{
    // At least one digit is needed, and an incomplete exponent is left out: "-.5" gives -0.5, "1e"
    // gives 1, "12,5" gives 12.
    static const QRegularExpression re(QStringLiteral("^[ \\t]*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

qint32 RoundToInt32(double value)
{
    const double r = std::nearbyint(value);   // the default mode rounds halves to even
    // Tested after rounding and before the cast, which is undefined for a value out of range:
    // 2147483647.4 still fits, 2147483647.5 rounds up and gives 0.
    if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0)
        return 0;
    return qint32(r);
}

QString TransferTypeEntry(int type)
{
    if (type == 0)
        return QStringLiteral("Ascii");
    if (type == 1)
        return QStringLiteral("Binary");
    return QStringLiteral("EBCIDIC");
}

int TransferTypeOfEntry(const QString &entry)
{
    if (entry == QLatin1String("Ascii"))
        return 0;
    if (entry == QLatin1String("Binary"))
        return 1;
    // Not a full inverse of TransferTypeEntry: type 7 is shown as "EBCIDIC" and comes back as 2.
    return 2;
}

QString FormatBytes(double count)
{
    if (count <= 0)
        return QString();
    if (count <= 1000)
        return QString::number(qint64(count)) + QStringLiteral(" B");
    // The limits are inclusive and plain bytes stop at 1000, not 1024: 1001 gives "1.0 KB",
    // 1048576 gives "1024.0 KB", and 1572864 gives "1.5 MB".
    if (count <= 1048576)
        return QString::number(count / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(count / 1048576, 'f', 1) + QStringLiteral(" MB");
}
