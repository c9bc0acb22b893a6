#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The figures of the product record and the rules that keep them together.
// Each figure holds a number or nothing. A change of a figure (typed, loaded,
// emptied, or computed by a rule) runs that figure's rule at once, so the
// rules chain; every chain ends at the sale price incl. VAT, whose change
// recomputes nothing.
//
//   purchase price       -> price incl. VAT := price + rate x price / 100
//   purchase incl. VAT   -> cost price := incl. VAT + costs (costs empty: incl. VAT)
//   costs                -> cost price := incl. VAT + costs (both filled)
//   cost price      (*)  -> stock value at cost := qty x cost; sale price := margin x cost
//   margin          (*)  -> sale price := margin x cost
//   sale excl. VAT  (*)  -> sale price := excl. x (rate / 100 + 1); then stock value
//                           at sale price := qty x sale price; margin := sale price / cost
//   quantity             -> stock value at cost, stock value at sale price
//   sale price           -> nothing
//   (*) nothing while the record is loading.
//
// Computed values are kept whole (unrounded) for the rules that follow; the
// window shows and stores them rounded to its format. A step whose input is
// missing, whose rate is no number, or whose result would be no finite
// number (a division by zero) does nothing.
class ProductPrices
{
public:
    enum Field {
        PrixAchat,       // purchase price excl. VAT
        PrixAchatTTC,    // purchase price incl. VAT
        Frais,           // costs
        PrixRevient,     // cost price
        Qte,             // quantity in stock
        ValeurA,         // stock value at cost
        Marge,           // margin coefficient
        PrixVente,       // sale price incl. VAT
        PrixVenteHT,     // sale price excl. VAT
        ValeurV,         // stock value at sale price
        FieldCount
    };
    using Value = std::optional<double>;

    // Called with each value a rule puts into a field, before the field's own
    // rule runs (the window shows it there).
    std::function<void(Field, double)> onComputed;

    // While loading, the rules marked (*) and the sale VAT choice do nothing.
    void setLoading(bool loading) { m_loading = loading; }
    bool loading() const { return m_loading; }

    Value value(Field field) const { return m_values.at(field); }

    // The field now holds this value (nothing: empty): runs its rule.
    void fieldChanged(Field field, Value value);

    // The text of the chosen VAT entry; nothing when no entry is chosen.
    void setPurchaseRate(std::optional<QString> rateText) { m_purchaseRate = std::move(rateText); }
    void setSaleRate(std::optional<QString> rateText) { m_saleRate = std::move(rateText); }

    // A purchase VAT entry was chosen: the purchase price incl. VAT follows
    // when the purchase price is filled.
    void purchaseRateChosen();
    // A sale VAT entry was chosen (not while loading): sale price excl. VAT
    // := sale price / (rate / 100 + 1), when the sale price is filled.
    void saleRateChosen();

    // A VAT rate text read as a number in percent ("19.6"); nothing for a
    // text that is no number.
    static Value rateOf(const std::optional<QString> &rateText);

private:
    void put(Field field, double value);
    void runRule(Field field);
    void purchaseInclVat();

    std::array<Value, FieldCount> m_values{};
    std::optional<QString> m_purchaseRate;
    std::optional<QString> m_saleRate;
    bool m_loading = false;
};
