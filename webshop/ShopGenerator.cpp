/*
 * Sets up a generator on its snapshot and supplies the text work its pages share: marker
 * replacement, the search cell, theme, logo and common fills. The fill methods rewrite the page in
 * place through Remplacer, each step searching the result of the one before. Remplacer inserts
 * values as given, so its callers here escape texts before passing them.
 */
#include "ShopGenerator.h"

#include "core/Langue.h"
#include "platform/IniFile.h"
#include "webshop/RunFileList.h"
#include "webshop/WebText.h"

#include <QDateTime>

QString Remplacer(const QString &text, const QString &target, const QString &value)
{
    // QString::replace with an empty target would insert the value around every character.
    if (target.isEmpty())
        return text;
    QString out = text;
    out.replace(target, value, Qt::CaseSensitive);
    return out;
}

QString CelluleRecherche(bool search, const QString &caption)
{
    const QLatin1String crlf("\r\n");
    QString cell;
    if (!search) {
        cell = QLatin1String("<td width='50%'>") + crlf + QLatin1String("<p align='right'>&nbsp;</td>") + crlf;
    } else {
        // The null entry marks where the submit button goes, the one line that needs the caption;
        // that line also closes the font element opened just before it.
        const char *lines[] = {
            "<td width='50%' align='right' valign='bottom'>",
            "        <form name=form_search action='JavaScript:OnSearchSubmit()'>",
            "            <table width='100%' cellpadding='0'>",
            "                <tr>",
            "                    <td width='100%' align='right'>",
            "                        <input type='text' name='sw' size='20'>",
            "                    </td>",
            "                    <td width='20%'> <font color='#0000FF'>",
            nullptr,
            "                    </td>",
            "                </tr>",
            "            </table>",
            "        </form>",
            "    </td>",
        };
        for (const char *line : lines) {
            if (line)
                cell += QLatin1String(line);
            else
                cell += QLatin1String("                        <input type='submit' value='") + EscapeHtmlAttribute(caption)
                        + QLatin1String("' style='font-weight: bold; background-color: #FFFF99'></font>");
            cell += crlf;
        }
    }
    // The caption is already in the cell, so it passes through this change of quotes together with
    // the markup.
    cell.replace(QLatin1Char('\''), QLatin1Char('"'));
    return cell;
}

QString ShopSignature(const QString &homePage)
{
    return homePage.isEmpty() ? QStringLiteral("2004 talvorine") : QStringLiteral("2004 talvorine ") + homePage;
}

QHash<QString, QString> LanguageSection(const QString &code, const QString &section)
{
    QHash<QString, QString> texts;
    const QString path = FichierLangue(code);
    if (path.isEmpty())
        return texts;
    const IniFile file(path);
    QString key;
    QString value;
    // Entries count from 1 and the loop ends at the first index for which entry() returns false.
    // Of a repeated key, the first value stays.
    for (int i = 1; file.entry(section, i, &key, &value); ++i) {
        if (!texts.contains(key))
            texts.insert(key, value);
    }
    return texts;
}

// Members are initialised in the order the class declares them: m_files needs m_ownFiles, and
// m_writer takes m_files and the address of m_report, so m_writer must stay declared after them.
// The generator's own list gets an empty folder name when the output folder is not usable.
ShopGenerator::ShopGenerator(const ShopSnapshot &snapshot, const DbConnectionPtr &cnx, RunFileList *files)
    : m_s(snapshot), m_cnx(cnx),
      m_ownFiles(files ? nullptr
                       : std::make_unique<RunFileList>(snapshot.outputUsable ? snapshot.outputDir : QString(),
                                                       snapshot.runList)),
      m_files(files ? files : m_ownFiles.get()),
      m_writer(snapshot.outputDir, snapshot.outputUsable, &m_report, m_files),
      m_logoFile(IsPlainFileName(snapshot.params.file) ? snapshot.params.file : QString())
{
    m_index.append(SearchIndexRow{});   // the index always ends with one empty row
}

ShopGenerator::~ShopGenerator() = default;

void ShopGenerator::pumpEvents(int done, int total)
{
    if (!m_progress)
        return;
    // m_lastPump starts at 0, so the first call gets through. Calls less than 50 ms after the last
    // one passed on are dropped, so the final count may not reach the callback.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastPump >= 50) {
        m_lastPump = now;
        m_progress(done, total);
    }
}

QString ShopGenerator::Texte(const QString &key) const
{
    return m_s.texts.value(key);
}

void ShopGenerator::FillThemeAndLogo(QString &page) const
{
    const int theme = ThemeNumber(m_s.params.temp);
    // Theme 0 keeps the first background; theme 3 turns topbkg1 into topbkg3.
    page = Remplacer(page, QStringLiteral("topbkg1"), QStringLiteral("topbkg%1").arg(theme == 0 ? 1 : theme));
    const QString &file = m_logoFile;
    page = Remplacer(page, QStringLiteral("logo.gif"), file.isEmpty() ? QStringLiteral("spacer.gif") : EscapeUrlPart(file));
}

void ShopGenerator::FillCommon(QString &page, FillOrder order) const
{
    const auto attr = [](const QString &v) { return EscapeHtmlAttribute(v); };
    struct Fill {
        const char *target;
        // No value leaves the marker in the page, while an empty string removes it.
        std::optional<QString> value;
    };
    std::optional<QString> copyright;
    if (!m_s.info.isEmpty())
        copyright = attr(m_s.info.at(0) + QLatin1String(" - ") + QString::number(m_s.year));
    std::optional<QString> tagLng;
    if (m_s.langueNom)
        tagLng = attr(m_s.langueNom->toLower());
    const Fill generated{"[generated]", EscapeHtmlText(m_s.signature)};
    const Fill titre{"[titre]", EscapeHtmlText(m_s.params.titre)};
    const Fill search{"[TDSEARCH]", CelluleRecherche(m_s.params.optSearch != 0, Texte(QStringLiteral("m9")))};
    const Fill middle[] = {
        {"[KEYWORD]", attr(m_s.params.keyword)},
        {"[DESCRIPTION]", attr(m_s.params.description)},
        {"[TAGLNG]", tagLng},
        {"[LNG]", attr(m_s.params.langHtm)},
        {"[AUTHOR]", attr(m_s.author)},
        {"[COPYRIGHT]", copyright},
        {"[TAGEMAIL]", attr(m_s.params.lDest)},
    };
    const auto apply = [&page](const Fill &f) {
        if (f.value)
            page = Remplacer(page, QLatin1String(f.target), *f.value);
    };
    // The order matters, because a marker inside an inserted value is filled by a later step. A
    // title containing [LNG] gets params.langHtm in its place, but one containing [generated] is
    // filled only with FillOrder::List, where that fill comes last.
    apply(order == FillOrder::Common ? generated : search);
    apply(titre);
    for (const Fill &f : middle)
        apply(f);
    apply(order == FillOrder::Common ? search : generated);
}

