/*
 * Lists the shops in use with tick boxes and returns the ticked ones as pairs of id and name, so
 * that the opener can add rows without another query.
 */
#include "partners/Aa_shop_select1.h"

#include "kit/ListView.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Shop_Select1::TForm_AA_Shop_Select1(QWidget *owner)
    : CheckListPicker({ .objectName = u"Form_AA_Shop_Select1"_s,
                          .caption = u"选择商场"_s,
                          .table = u"aa_company a"_s,
                          .fields = u"name,namecode,tablecode,companyid"_s,
                          .orderBy = u"tablecode asc"_s,
                          .layout = RowLayout({ { u"编号"_s, u"tablecode"_s, 120 }, { u"名称"_s, u"name"_s, 150 },
                                                  { u"助记码"_s, u"namecode"_s, 120 } },
                              u"companyid"_s),
                          .keywordCondition = u"a.useflag=0 and a.shop=1 and (tablecode like '%%1%' or name like "
                                              "'%%1%' or namecode like '%%1%')"_s },
        owner)
{
    // The same restriction stands in keywordCondition; both must change together, or a search
    // would cover other shops than the opening list.
    SearchCondition = u" a.shop=1 and a.useflag=0"_s;
}

QList<TForm_AA_Shop_Select1::Shop> TForm_AA_Shop_Select1::tickedShops() const
{
    QList<Shop> shops;
    const QList<int> keys = tickedKeys();
    for (int row = 0; row < ListView1->count(); ++row) {
        // The position on screen can differ from the row in the data, so it is translated first.
        // Walking the list gives its order to the result, and a ticked key with no row in the list
        // is left out.
        const int source = ListView1->sourceRow(row);
        const int id = ListView1->rows()->value(source, u"companyid"_s).toInt();
        if (keys.contains(id))
            shops.append({ id, ListView1->rows()->value(source, u"name"_s).toString() });
    }
    return shops;
}
