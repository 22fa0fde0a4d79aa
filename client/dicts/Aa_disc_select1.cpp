/*
 * Sets up the shared tick-list picker for promotion items, with aa_disc as its table and discid as
 * the row key.
 */
#include "dicts/Aa_disc_select1.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Disc_Select1::TForm_AA_Disc_Select1(QWidget *owner)
    : CheckListPicker(
        { .objectName = u"Form_AA_Disc_Select1"_s,
            .caption = u"选择优惠项目"_s,
            .table = u"aa_disc"_s,
            .fields = u"*"_s,
            .layout = RowLayout({ { u"名称"_s, u"name"_s, 150 }, { u"助记码"_s, u"namecode"_s, 120 } }, u"discid"_s) },
        owner)
{
}
