/*
 * Describes the store list that the store pickers share and returns the stores ticked in it. The
 * declaration names the view, the columns and the search condition, and CheckListPicker is built
 * from it. tickedStores then turns the ticked rows into maps for the caller.
 */
#include "stores/Aa_store_select1.h"

#include "kit/ListView.h"

using namespace Qt::Literals::StringLiterals;

CheckListDeclaration storePickerDeclaration(const QString &objectName, const QString &hint)
{
    // In the keyword condition %1 sits between two literal percent signs, so the keyword ab gives
    // like '%ab%'. The parentheses hold the or alternatives together; without them useflag=0 would
    // bind to the name test alone.
    return { .objectName = objectName,
        .caption = u"选择仓库"_s,
        .table = u"v_aa_storelist"_s,
        .fields = u"*"_s,
        .layout = RowLayout(
            { { u"属性1"_s, u"by_typeflag1"_s, 90 }, { u"属性2"_s, u"by_typeflag2"_s, 70 },
                { u"仓库"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 }, { u"备注"_s, u"remark"_s, 115 } },
            u"storeid"_s, { u"typeflag1"_s, u"typeflag2"_s }),
        .hint = hint,
        .keywordCondition = u"useflag=0 and (name like '%%1%' or namecode like '%%1%' or remark like '%%1%')"_s,
        .minimum = { 480, 500 } };
}

TForm_AA_Store_Select1::TForm_AA_Store_Select1(QWidget *owner)
    : CheckListPicker(storePickerDeclaration(u"Form_AA_Store_Select1"_s, u"请勾选您要选择的仓库"_s), owner)
{
}

QList<QVariantMap> TForm_AA_Store_Select1::tickedStores() const
{
    QList<QVariantMap> stores;
    const DataSet &rows = ListView1->rows()->dataSet();
    for (int row = 0; row < ListView1->count(); ++row) {
        if (!ListView1->ticked(row))
            continue;
        // ticked takes the row as listed, but the data set has its own order, so the row is
        // translated before values are read.
        const int source = ListView1->sourceRow(row);
        QVariantMap store;
        for (const QString &field :
            { u"storeid"_s, u"name"_s, u"typeflag1"_s, u"typeflag2"_s, u"by_typeflag1"_s, u"by_typeflag2"_s })
            store.insert(field, rows.value(source, field));
        stores.append(store);
    }
    return stores;
}
