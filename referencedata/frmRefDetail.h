#pragma once

#include "referencedata/ChildRowEditor.h"

#include <QVector>

class QComboBox;

// The editor of the characteristics of a subgroup, each optionally bound to
// a value list chosen in cbList (clListe holds the list ids, one per entry,
// in the same order). Picking a row shows its list, found by id; Add and
// Modify take the chosen list, if any, into the row. A binding can be
// replaced by another list, never removed. Grid columns: 1 code (hidden),
// 2 label, 3 list label, 4 state, 5 id, 6 list id.
class frmRefDetail : public ChildRowEditor
{
    Q_OBJECT
public:
    explicit frmRefDetail(QWidget *parent = nullptr);

    // Fills cbList and clListe with the value lists.
    void RemplirCB();
    const QVector<qint64> &listIds() const { return clListe; }

    QLabel *lbV = nullptr;
    QComboBox *cbList = nullptr;

protected:
    QString caption() const override;
    void beforeLoad() override;
    void showRow(int row, const ReferenceRow &stored) override;
    void rowPicked(int row) override;
    void rowWritten(int row) override;
    void choiceCleared() override;
    void readRow(int row, ReferenceEditRow &cells) const override;

private:
    QVector<qint64> clListe;
};
