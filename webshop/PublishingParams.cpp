/*
 * Moves the publishing parameters between the settings store, the page text files and a
 * PublishingParams, and checks typed costs, file names and theme numbers. Loading works on the
 * caller's struct, so a check box or page text with no usable stored value keeps what it held,
 * while an empty title, symbol or payment field takes a default. Saving gathers the settings into
 * one batch, writes it, then writes the page texts. The checking functions depend only on the text
 * they are given.
 */
#include "PublishingParams.h"

#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "platform/WholeFile.h"
#include "webshop/WebText.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A stored check-box value: 0, 1 or 2, else the box keeps its state.
void LoadCheck(int &box, const SettingKey &key)
{
    bool ok = false;
    // Empty or non-numeric text fails toInt, so ok stays false and the box keeps the caller's
    // value.
    const int v = LireReglage(key).trimmed().toInt(&ok);
    if (ok && v >= 0 && v <= 2)
        box = v;
}

// The page text of the i-th file of ShopFiles::pageTextNames().
QString *PageText(PublishingParams &p, int i)
{
    // The order here must match the list of file names, or texts land in each other's files on
    // load and save. The index is used as it comes, so i must be 0 to 5.
    QString *texts[] = {&p.message, &p.modalite, &p.expedition, &p.privacy, &p.keyword, &p.description};
    return texts[i];
}

}

bool PlainDecimal(const QString &cost)
{
    // At least one digit is needed on each side of a point: "0.5" matches, ".5" and "5." do not.
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return re.match(cost).hasMatch();
}

std::optional<QString> ShippingCostEntry(const QString &typed)
{
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // An empty entry is a valid answer, an empty string, and differs from nullopt, which refuses
    // the entry.
    if (t.isEmpty())
        return QString();
    static const QRegularExpression number(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    // Both digit groups may be empty in the pattern, so a lone "." matches it and has to be
    // refused here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(1);
    // Stops at one digit so that zero survives: "007" becomes "7" and "00" becomes "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // ",5" has no whole part and comes out as "0.5", a form PlainDecimal accepts.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString cents = m.captured(2);
    return cents.isEmpty() ? whole : whole + QLatin1Char('.') + cents;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || QStringLiteral("/\\:*\"<>|").contains(ch))
            return false;
    }
    return true;
}

QString LastPathPart(const QString &path)
{
    // With no separator both searches give -1, so mid(0) returns the whole text; a path ending in
    // a separator gives an empty name.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString LogoFileName(const QString &logoBox)
{
    const QString name = LastPathPart(logoBox.trimmed());
    return IsPlainFileName(name) ? name : QString();
}

int ThemeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // Comparing with the number printed back refuses other spellings that toInt accepts, such as
    // "07" or "+7".
    return ok && n >= 1 && n <= 30 && text == QString::number(n) ? n : 0;
}

void LoadPublishingParams(PublishingParams &p, const QString &shopName,
                          const QString &programCurrency)
{
    using namespace Settings;
    p.temp = LireReglage(WebTemp);
    if (ThemeNumber(p.temp) == 0)
        p.temp.clear();
    p.langHtm = LireReglage(WebLangHtm);
    LoadCheck(p.optAchat, WebOptAchat);
    LoadCheck(p.optPhoto, WebOptPhoto);
    LoadCheck(p.optSearch, WebOptSearch);
    p.optFrais = LireReglage(WebOptFrais);
    p.optTaxe = LireReglage(WebOptTaxe);
    p.lbTaxe = LireReglage(WebLbTaxe);
    p.lbFrais = LireReglage(WebLbFrais);
    p.lForm = LireReglage(WebLForm);
    p.lDest = LireReglage(WebLDest);
    p.lExp = LireReglage(WebLExp);
    p.symbol = LireReglage(WebSymbol);
    p.logo = LireReglage(WebLogo);
    // The logo's name follows its box (a FILE left by an emptied box is no logo).
    p.file = LogoFileName(p.logo);
    p.ppEmail = LireReglage(WebPPEmail);
    p.ppRetour = LireReglage(WebPPRetour);
    p.ppDevise = LireReglage(WebPPDevise);
    p.titre = LireReglage(WebTitre);

    // Defaults replace empty values only after reading, so a title saved empty comes back as the
    // shop name.
    if (p.titre.isEmpty())
        p.titre = shopName;
    if (p.ppEmail.isEmpty())
        p.ppEmail = QStringLiteral(TALVORINE_PAYMENT_ACCOUNT);
    if (p.ppRetour.isEmpty())
        p.ppRetour = QStringLiteral(TALVORINE_PAYMENT_RETURN);
    if (p.ppDevise.isEmpty())
        p.ppDevise = programCurrency;

    LoadCheck(p.optTerme, WebOptTerme);
    LoadCheck(p.optExpedition, WebOptExpedition);
    LoadCheck(p.optPrivacy, WebOptPrivacy);
    if (p.symbol.isEmpty())
        p.symbol = QStringLiteral("€");
    LoadCheck(p.optTrans, WebOptTrans);
    p.minCmd = LireReglage(WebMinCmd);

    // k counts the rows filled, not the slots read: labels in slots 1 and 3 go to rows 0 and 1. A
    // cost without a label is dropped, and rows from k on keep what the caller had in them.
    int k = 0;
    for (int slot = 1; slot <= 6; ++slot) {
        const QString label = LireReglage(programSetting(QStringLiteral("SNT%1").arg(slot)));
        const QString cost = LireReglage(programSetting(QStringLiteral("SVT%1").arg(slot)));
        if (!label.isEmpty()) {
            p.shipping[size_t(k)] = ShippingChoice{label, cost};
            ++k;
        }
    }

    const QStringList files = ShopFiles::pageTextNames();
    for (int i = 0; i < files.size(); ++i) {
        QFile f(ShopFiles::pageTextFile(files.at(i)));
        // A file that is absent or does not open leaves its text as it was on entry.
        if (f.exists() && f.open(QIODevice::ReadOnly))
            *PageText(p, i) = DecodeTextFile(f.readAll());
    }
}

QStringList SaveParam(const PublishingParams &p)
{
    using namespace Settings;
    const auto num = [](int v) { return QString::number(v); };
    // One write of the settings file for all of them.
    QVector<QPair<SettingKey, QString>> values;
    const auto put = [&values](const SettingKey &key, const QString &value) { values.append(qMakePair(key, value)); };
    put(WebTemp, p.temp);
    put(WebLangHtm, p.langHtm);
    put(WebOptAchat, num(p.optAchat));
    put(WebOptPhoto, num(p.optPhoto));
    put(WebOptSearch, num(p.optSearch));
    put(WebOptFrais, p.optFrais);
    put(WebOptTaxe, p.optTaxe);
    put(WebLbTaxe, p.lbTaxe);
    put(WebLbFrais, p.lbFrais);
    put(WebLForm, p.lForm);
    put(WebLDest, p.lDest);
    put(WebLExp, p.lExp);
    put(WebSymbol, p.symbol);
    put(WebLogo, p.logo);
    put(WebFile, p.file);
    put(WebPPEmail, p.ppEmail);
    put(WebPPRetour, p.ppRetour);
    put(WebPPDevise, p.ppDevise);
    put(WebOptTrans, num(p.optTrans));
    put(WebMinCmd, p.minCmd);
    put(WebTitre, p.titre);
    put(WebOptTerme, num(p.optTerme));
    put(WebOptExpedition, num(p.optExpedition));
    put(WebOptPrivacy, num(p.optPrivacy));

    int k = 0;
    for (const ShippingChoice &c : p.shipping) {
        if (c.label.isEmpty())
            continue;
        // Raised before use because slot names start at 1: labelled rows 2 and 5 are saved as
        // slots 1 and 2.
        ++k;
        put(programSetting(QStringLiteral("SNT%1").arg(k)), c.label);
        put(programSetting(QStringLiteral("SVT%1").arg(k)), c.cost);
    }
    // Empties the slots after the last row saved; otherwise labels from an earlier, longer list
    // would be loaded again.
    for (int slot = k + 1; slot <= 6; ++slot) {
        put(programSetting(QStringLiteral("SNT%1").arg(slot)), QString());
        put(programSetting(QStringLiteral("SVT%1").arg(slot)), QString());
    }

    EcrireReglages(values);

    QStringList failed;
    // PageText needs a non-const struct to hand out pointers, so the texts are read through a
    // copy.
    PublishingParams copy = p;
    const QStringList files = ShopFiles::pageTextNames();
    ShopFiles::makeFolder();
    for (int i = 0; i < files.size(); ++i) {
        // A failed write is noted and the loop goes on, so one bad file does not hold back the
        // others.
        if (!WriteWholeFile(ShopFiles::pageTextFile(files.at(i)), EncodeTextFile(*PageText(copy, i))))
            failed << files.at(i);
    }
    return failed;
}
