/*
 * Settles in-warranty fees through the shared settlement dialog. Mode decides the shape of the
 * grid: 0 lists bills by installid, and any other value lists them by repairid with the forced
 * mark and its start date. The grid's rows are the shared state: amountRule works out the amount
 * due in them, toggleForced turns the mark over, and BitBtn1 has settleEachRow read them back
 * through rowValues.
 */
#include "workorders/Ir_charge_p.h"

#include "FormParts.h"
#include "kit/ListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString forcedField = u"strongcharge"_s;

ListColumn amountColumn(const QString &title, const QString &field, bool edited)
{
    return settlementAmountColumn(title, field, 72, edited);
}
} // namespace

TForm_IR_Charge_P::TForm_IR_Charge_P(QWidget *owner)
    : SettlementDialog(owner, u"Form_IR_Charge_P"_s, u"保内结算"_s),
      Label2(named(new QLabel(u"强制结算：True---是   False---否。双击强制结算可改变状态。"_s, this), u"Label2"_s))
{
    setMinimumSize(835, 500);
    bottomBar()->addWidget(Label2);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_IR_Charge_P::BitBtn1Click);
    // The column is recognised by its field, not its position, because the forced column is there
    // only outside mode 0. An index outside the declarations yields a blank declaration, which
    // matches nothing.
    connect(DBGridEh2, &ListView::cellDoubleClicked, this, [this](int row, int column) {
        if (DBGridEh2->rows()->columnDeclarations().value(column).field == forcedField)
            toggleForced(row);
    });
}

// 强制结算 changes by a double click only: read-only, without the button-face colour.
bool TForm_IR_Charge_P::plainReadOnly(const QString &field) const
{
    return field == forcedField;
}

// Each field that columns() shows or amountRule reads has to be named here for the same Mode. The
// bill's key is fetched too, though no column shows it.
QString TForm_IR_Charge_P::fieldList() const
{
    const QString amounts = u",p_totalamt,p_serviceamt,p_goodsamt,p_otheramt,p_roadsubsidyamt,p_carfareamt,p_discamt"_s;
    if (Mode == 0)
        return u"shopno,billcode,installid,by_provider"_s + amounts;
    return u"strongcharge,by_chargestart,shopno,billcode,repairid,by_provider"_s + amounts;
}

QList<ListColumn> TForm_IR_Charge_P::columns() const
{
    QList<ListColumn> columns { { u"单据编号"_s, u"billcode"_s, 125 }, { u"厂商/商场单号"_s, u"shopno"_s, 100 } };
    if (Mode != 0) {
        ListColumn forced { u"强制结算"_s, forcedField, 60 };
        forced.shownAs = listYesNo;
        columns << forced << ListColumn { u"允许结算起始日期"_s, u"by_chargestart"_s, 100 };
    }
    columns << ListColumn { u"保内厂商"_s, u"by_provider"_s, 120 }
            << amountColumn(u"应收金额"_s, u"p_totalamt"_s, false)
            << amountColumn(u"服务费用"_s, u"p_serviceamt"_s, false)
            << amountColumn(u"材料费用"_s, u"p_goodsamt"_s, false) << amountColumn(u"其他费用"_s, u"p_otheramt"_s, true)
            << amountColumn(u"里程补贴"_s, u"p_roadsubsidyamt"_s, true)
            << amountColumn(u"交通费"_s, u"p_carfareamt"_s, true) << amountColumn(u"优惠金额"_s, u"p_discamt"_s, true);
    return columns;
}

// The amount due is the fees less the discount; nothing is clipped.
void TForm_IR_Charge_P::amountRule(int row)
{
    // With service 80, goods 20, other 10, mileage 0, travel 5 and discount 15 the amount due is
    // 115 - 15 = 100. A discount of 130 leaves -15.
    Money due;
    for (const QString &fee :
        { u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s })
        due += amount(row, fee);
    setAmount(row, u"p_totalamt"_s, due - amount(row, u"p_discamt"_s));
}

void TForm_IR_Charge_P::loaded()
{
    Label2->setVisible(Mode != 0);
}

void TForm_IR_Charge_P::toggleForced(int row)
{
    // Mode 0 fetches no forced mark, so there is nothing to turn over; the range check covers
    // callers other than the double click, as the method is public.
    if (Mode == 0 || row < 0 || row >= DBGridEh2->rows()->rowCount())
        return;
    const bool forced = listFlagOn(DBGridEh2->rows()->value(row, forcedField));
    DBGridEh2->rows()->storeEdit(row, forcedField, forced ? 0 : 1);
}

QList<ColumnValue> TForm_IR_Charge_P::rowValues(int row) const
{
    // Only what can be changed here is sent. The amount due, the service fee and the goods fee are
    // read-only columns and stay out of the request.
    QList<ColumnValue> values;
    for (const QString &fee : { u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"p_discamt"_s })
        values << ColumnValue::money(fee, amount(row, fee));
    values << chargeDate(u"p_chargedate"_s);
    if (Mode != 0)
        values << ColumnValue::flag(u"strongcharge"_s, listFlagOn(DBGridEh2->rows()->value(row, forcedField)));
    return values;
}

void TForm_IR_Charge_P::BitBtn1Click()
{
    settleEachRow(WorkOrderOperation::SettleInWarranty, [this](int row) { return rowValues(row); });
}
