#pragma once

#include "referencedata/ChildRowEditor.h"

// The editor of the children of a node above the subgroups: in value-list
// mode the lists (root picked) or the items of a list; in category mode the
// groups (root picked) or the subgroups of a group. New category rows get
// the picked node's depth code as level. Grid columns: 1 code (hidden),
// 2 label, 3 unused, 4 id, 5 state, 6 unused.
class frmRMParamDetail : public ChildRowEditor
{
    Q_OBJECT
public:
    explicit frmRMParamDetail(QWidget *parent = nullptr);

protected:
    QString caption() const override;
};
