/*
 * Describes the query list of serial-number bills as one declaration and hands it to
 * StockQueryList. serialQuery() gathers what the helpers above it build: the search modes, the
 * periods and the two tabs of numbers. The list number 0 or 1 ties the parts together, as it is
 * the typeflag in both the searches and the tab filters. Editing opens TForm_ST_SN_Edit1 on the
 * chosen bill and reports back whether it was saved.
 */
#include "stock/St_sn_query1.h"

#include "kit/DataSetModel.h"
#include "stock/St_sn.h"

#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
bool enteringStock(const DataSetModel &rows, int sourceRow)
{
    // A value that does not convert to a number reads as 0 and so counts as 入库.
    return rows.value(sourceRow, u"billtype"_s).toInt() == 0;
}

// A bill holding a number of list `list` that matches.
QString numberSearch(int list)
{
    // The list's number written before the typed text's "%1" is filled in, which it must not touch.
    return u" exists (select 1 from st_sndetail x where x.typeflag="_s + QString::number(list)
        + u" and a.snid=x.snid and x.sn like '%%1%')"_s;
}

QList<SearchMode> serialSearchModes()
{
    // The "%1" marks stay open here and take the typed text later. 显示全部 carries no condition.
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按产品编号查询"_s, u" a.by_goodsno like '%%1%'"_s },
        { u"按产品名称查询"_s, u" (a.by_goodsname like '%%1%' or a.by_goodscode like '%%1%')"_s },
        { u"按产品规格查询"_s, u" a.by_goodsmodal like '%%1%'"_s },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%'"_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%'"_s },
        { u"按引用单号查询"_s, u" a.referbillcode like '%%1%'"_s }, { u"按序列号1查询"_s, numberSearch(0) },
        { u"按序列号2查询"_s, numberSearch(1) }, { u"显示全部"_s, QString() } };
}

// 本月业务 is the month of any year.
QList<SearchMode> serialPeriods()
{
    // The entry is replaced by position, so stockPeriods() must return at least two periods with
    // the month as the second.
    QList<SearchMode> periods = stockPeriods(u"snid"_s);
    periods[1].condition = u"Month(billdate)=Month(getdate())"_s;
    return periods;
}

BillTab numberTab(int list)
{
    // The caption counts from 1 and the object name from 2, while typeflag keeps the bare number:
    // list 0 becomes 序列号1, ListView2 and "typeflag=0 and ". That filter ends in "and", so a
    // further condition has to follow it.
    const QString number = QString::number(list + 1);
    return { u"序列号"_s + number, u"ListView"_s + QString::number(list + 2), BillTab::Kind::Lines,
        u"序列号查询明细"_s + number, u"v_st_sndetail"_s, u"sndetailid"_s, QString(), u"typeflag=%1 and "_s.arg(list) };
}

BillQueryDeclaration serialQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_SN_Query1"_s,
            .caption = u"序列号查询"_s,
            .view = u"v_st_sn a"_s,
            .keyField = u"snid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"snid"_s, u"referbilltype"_s, u"referbillid"_s,
                u"billtype"_s, u"printqty"_s },
            .gridName = u"序列号查询主项"_s,
            .searchModes = serialSearchModes(),
            .periods = serialPeriods(),
            // The second column by the bill's direction: a 入库 bill green, a 出库 bill purple.
            .flags = { { u"入库"_s, QColor(112, 175, 112), enteringStock, QColor(109, 73, 129) } },
            .tabs = { numberTab(0), numberTab(1) },
            .logKind = 31,
        },
        .module = 2,
        .flag = 9,
        .rightsRow = u"19018"_s,
        .printCode = [](const DataSetModel &, int) { return 0; },
        .editBill =
            [](QWidget *owner, int billId) {
                // BillId is set before exec(), and Saved is read after it returns. A result other
                // than 1 is reported as not saved.
                TForm_ST_SN_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_ST_SN_Query1::TForm_ST_SN_Query1(QWidget *owner) : StockQueryList(serialQuery(), QString(), owner)
{
    // Serial bills are not printed.
    SpeedButton1->hide();
}
