#pragma once

#include "platform/DbConnection.h"

#include <QString>

// A product in the test catalogue, as the print tests read it back: id 7,
// reference "00007/202401", EAN "4006381333931", price "12.50", brand
// "BrandX", model "ModelY", names "Name<code>" and descriptions
// "Desc<code> words" in the six slots (NameFR ... NameES), group "GroupG",
// subgroup "FamilyF" with `characteristics` characteristics labelled
// "Label01", "Label02"... (the third without a label) and valued "Value01"...,
// and the picture file `picture` when it is not empty.
struct ProductFixture {
    static constexpr long Id = 7;
    static long insert(const DbConnectionPtr &cnx, int characteristics, const QString &picture = QString());
};

// A picture file of one flat colour (4:3, 400 x 300 pixels).
QString WriteFlatPicture(const QString &folder, const QColor &colour);
