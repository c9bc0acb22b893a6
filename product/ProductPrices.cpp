/*
 * Keeps the price figures of a product in step by recursion: fieldChanged stores a value and runs
 * its rule, a rule stores results through put, and put runs the rule of the field it filled. With
 * purchase price 100, rate 20, costs 5 and margin 1.5, the chain gives 120, then cost price 125,
 * then sale price 187.5. The rates do not start a chain when set; the matching RateChosen call
 * does.
 */
#include "ProductPrices.h"

#include "platform/NumberFormat.h"

#include <cmath>

ProductPrices::Value ProductPrices::rateOf(const std::optional<QString> &rateText)
{
    double rate = 0;
    if (!rateText || !ParseNumberText(*rateText, &rate))
        return std::nullopt;
    return rate;
}

void ProductPrices::fieldChanged(Field field, Value value)
{
    m_values[field] = value;
    runRule(field);
}

void ProductPrices::put(Field field, double value)
{
    // A result that is infinite or no number ends the chain here, and the field keeps its former
    // value.
    if (!std::isfinite(value))
        return;
    m_values[field] = value;
    // The value is stored before the callback, so a callback that reads value() sees the new
    // figure.
    if (onComputed)
        onComputed(field, value);
    runRule(field);
}

void ProductPrices::purchaseInclVat()
{
    const Value price = m_values[PrixAchat];
    const Value rate = rateOf(m_purchaseRate);
    if (price && rate)
        put(PrixAchatTTC, *price + *rate * *price / 100);
}

void ProductPrices::purchaseRateChosen()
{
    purchaseInclVat();
}

void ProductPrices::saleRateChosen()
{
    if (m_loading)
        return;
    const Value price = m_values[PrixVente];
    const Value rate = rateOf(m_saleRate);
    if (!price || !rate)
        return;
    const double divisor = *rate / 100 + 1;
    // Going through put runs the PrixVenteHT rule, which computes the sale price again and
    // refreshes the stock value and the margin: 120 at a rate of 20 gives 100, then 120 again.
    if (divisor != 0)
        put(PrixVenteHT, *price / divisor);
}

void ProductPrices::runRule(Field field)
{
    // A reference, not a copy: the later steps of a rule must see what the nested rules of its
    // earlier steps have stored.
    const auto &v = m_values;
    switch (field) {
    case PrixAchat:
        purchaseInclVat();
        break;
    case PrixAchatTTC:
        if (v[PrixAchatTTC])
            put(PrixRevient, *v[PrixAchatTTC] + v[Frais].value_or(0));
        break;
    case Frais:
        if (v[Frais] && v[PrixAchatTTC])
            put(PrixRevient, *v[PrixAchatTTC] + *v[Frais]);
        break;
    case PrixRevient:
        if (m_loading || !v[PrixRevient])
            break;
        if (v[Qte])
            put(ValeurA, *v[Qte] * *v[PrixRevient]);
        if (v[Marge] && v[PrixRevient])
            put(PrixVente, *v[Marge] * *v[PrixRevient]);
        break;
    case Marge:
        if (!m_loading && v[PrixRevient] && v[Marge])
            put(PrixVente, *v[Marge] * *v[PrixRevient]);
        break;
    case PrixVenteHT: {
        if (m_loading || !v[PrixVenteHT])
            break;
        const Value rate = rateOf(m_saleRate);
        if (rate)
            put(PrixVente, *v[PrixVenteHT] * (*rate / 100 + 1));
        // The sale price as it stands now, computed or not.
        if (v[Qte] && v[PrixVente])
            put(ValeurV, *v[Qte] * *v[PrixVente]);
        // Filling the margin runs its own rule, which sets the sale price once more from the same
        // figures: 120 over a cost of 80 gives 1.5, and 1.5 x 80 is 120 again.
        if (v[PrixRevient] && v[PrixVente] && *v[PrixRevient] != 0)
            put(Marge, *v[PrixVente] / *v[PrixRevient]);
        break;
    }
    case Qte:
        if (!v[Qte])
            break;
        if (v[PrixRevient])
            put(ValeurA, *v[Qte] * *v[PrixRevient]);
        if (v[Qte] && v[PrixVente])
            put(ValeurV, *v[Qte] * *v[PrixVente]);
        break;
    // These fields end the recursion. A rule for PrixVente that led back to PrixVenteHT or Marge
    // would make it endless, since both of them put PrixVente.
    case ValeurA:
    case ValeurV:
    case PrixVente:
    case FieldCount:
        break;
    }
}
