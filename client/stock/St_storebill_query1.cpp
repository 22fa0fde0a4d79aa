/*
 * Declares the query lists of transfers and of stock-takings from one template. A StoreList holds
 * what differs between them, storeQuery turns it into a BillQueryDeclaration, and each constructor
 * hands that to StockQueryList. The template argument picks the editor that a bill of the list
 * opens in.
 */
#include "stock/St_storebill_query1.h"

#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "stock/St_allot.h"
#include "stock/St_bal.h"

#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// What tells the two lists apart.
struct StoreList
{
    QString objectName;
    QString caption;
    QString name; // of the view, the grids and the tab: 调拨 / 盘点
    QString bill; // allot / bal
    QString firstType; // the caption of bill type 0
    QList<SearchMode> storeModes; // the store searches after 按制单人查询
    int flag;
    QString rightsRow;
    int logKind;
    int printCode;
};

template<class Editor> BillQueryDeclaration storeQuery(const StoreList &list)
{
    // The bill word builds the database names: allot gives the key allotid, the view v_st_allot,
    // the line view v_st_allotdetail and the line key allotdetailid. It must therefore match the
    // spelling of the views.
    const QString key = list.bill + u"id"_s;
    // Copied out so that the printCode lambda owns its number; the StoreList is a temporary of the
    // constructor's call and is gone when the lambda runs later.
    const int printCode = list.printCode;
    const auto firstType
        = [](const DataSetModel &rows, int sourceRow) { return rows.value(sourceRow, u"billtype"_s).toInt() == 0; };
    return {
        .list = {
            .objectName = list.objectName,
            .caption = list.caption,
            .view = u"v_st_"_s + list.bill + u" a"_s,
            .keyField = key,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, key, u"billtype"_s, u"printqty"_s },
            .gridName = list.name + u"查询主项"_s,
            .searchModes = stockSearchModes(list.storeModes, u"按业务员查询"_s, u"st_"_s + list.bill + u"detail"_s, key),
            .periods = stockPeriods(key),
            // The second column by the bill type, as the in/out list colours its directions.
            .flags = { { list.firstType, QColor(112, 175, 112), firstType, QColor(109, 73, 129) } },
            .tabs = { { list.name + u"明细"_s, u"ListView2"_s, BillTab::Kind::Lines, list.name + u"查询明细"_s,
                u"v_st_"_s + list.bill + u"detail"_s, list.bill + u"detailid"_s } },
            .logKind = list.logKind,
        },
        .module = 2,
        .flag = list.flag,
        .rightsRow = list.rightsRow,
        .printCode = [printCode](const DataSetModel &, int) { return printCode; },
        .editBill =
            [](QWidget *owner, int billId) {
                // BillId must be set before exec(), which returns only once the editor closes. Any
                // Saved value other than 1 reports the bill as unchanged.
                Editor editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}

StoreList allotList()
{
    // The values go in by position, and flag, logKind and printCode are all ints (here 1, 9 and
    // 302), so two of them swapped would still compile.
    return { u"Form_ST_Allot_Query1"_s, u"调拨查询"_s, u"调拨"_s, u"allot"_s, u"调拨良品"_s,
        { { u"按调出仓库查询"_s, nameOrCodeSearch(u"outstore"_s) },
            { u"按调入仓库查询"_s, nameOrCodeSearch(u"instore"_s) } },
        1, u"19006"_s, 9, 302 };
}

StoreList balList()
{
    return { u"Form_ST_Bal_Query1"_s, u"盘点查询"_s, u"盘点"_s, u"bal"_s, u"盘点良品"_s,
        { { u"按盘点仓库查询"_s, nameOrCodeSearch(u"store"_s) } }, 2, u"19008"_s, 12, 303 };
}
} // namespace

TForm_ST_Allot_Query1::TForm_ST_Allot_Query1(QWidget *owner)
    : StockQueryList(storeQuery<TForm_ST_Allot_Edit1>(allotList()), u"1900606"_s, owner)
{
}

TForm_ST_Bal_Query1::TForm_ST_Bal_Query1(QWidget *owner)
    : StockQueryList(storeQuery<TForm_ST_Bal_Edit1>(balList()), u"1900806"_s, owner)
{
}
