#include "sales/Ss_order_query1.h"

#include "sales/Ss_sale_query1.h"

#include "MessageBoxes.h"
#include "MessageError.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The order operations of the un-audit request: the whole order ended (4) or resumed (5), a line stopped (6) or
// resumed (7).
enum OrderFlag { EndOrder = 4, ResumeOrder = 5, SuspendLine = 6, ResumeLine = 7 };

// An order having a goods line that matches.
QString orderHasGoods(const QString &test)
{
    return lineSearch(u"ss_orderdetail"_s, u"orderid"_s, u"aa_goods y on x.goodsid=y.goodsid"_s, test);
}

QString orderToday()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

Reply sendOrderOperation(int flag, int id)
{
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    return Session().ServerProxy->AA_NoPassDelBill({ 1, 0, flag, id, Session().CurrentStaffId });
}

BillQueryDeclaration orderQuery()
{
    return {
        .list = {
            .objectName = u"Form_SS_Order_Query1"_s,
            .caption = u"销售订单查询"_s,
            .view = u"v_ss_order a"_s,
            .keyField = u"orderid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"orderid"_s, u"printqty"_s },
            .gridName = u"销售订单查询主项"_s,
            .searchModes = orderSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + orderToday() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"orderid>0"_s } },
            .tabs = { { u"订单明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"销售订单查询明细"_s,
                u"v_ss_orderdetail"_s, u"orderdetailid"_s } },
            .logKind = 3,
        },
        .module = 1,
        .flag = 0,
        .rightsRow = u"03002"_s,
        .printCode = [](const DataSetModel &, int) { return 200; },
        .editBill =
            [](QWidget *owner, int billId) {
                return FormRegistry::execForm(
                    FormRegistry::billViewerClass(BillKind::SalesOrder), owner, { .billId = billId });
            },
    };
}
} // namespace

QList<SearchMode> orderSearchModes()
{
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按客户名称查询"_s, nameOrCodeSearch(u"customer"_s) }, { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s },
        { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s }, { u"按地址查询"_s, u" a.adr like '%%1%' "_s },
        { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
        { u"按预计收货查询"_s, u" a.revdate like '%%1%'"_s }, { u"按购买商场查询"_s, nameOrCodeSearch(u"shop"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s },
        { u"按产品编号查询"_s, orderHasGoods(u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, orderHasGoods(nameLike) },
        { u"按规格型号查询"_s, orderHasGoods(u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

TForm_SS_Order_Query1::TForm_SS_Order_Query1(QWidget *owner) : BillQueryList(orderQuery(), owner)
{
    SpeedButton4->hide();
    Panel17->hide();
    addActions({ placed(endBatch(0), u"N10"_s, u"终止整单"_s, u"0300207"_s, ActionPlace::Item),
        placed(endBatch(1), u"N11"_s, u"反终止整单"_s, u"0300208"_s, ActionPlace::Item) });
    // Printing asks its own right and prints pending orders too.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"0300206"_s))
            printBills();
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto lineItem = [this](const QString &name, const QString &caption, const QString &right, int undo) {
        QAction *item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, right, undo] {
            if (requireRight(this, right))
                SuspendOrderLine(undo);
        });
    };
    lineItem(u"N12"_s, u"中止明细"_s, u"0300207"_s, 0);
    lineItem(u"N13"_s, u"反中止明细"_s, u"0300208"_s, 1);
    ListView *lines = tabList(u"ListView2"_s);
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lines, &QWidget::customContextMenuRequested, this,
        [this, lines](const QPoint &at) { PopupMenu1->popup(lines->viewport()->mapToGlobal(at)); });
}

QString TForm_SS_Order_Query1::shownCondition() const
{
    return u"a.billdate='"_s + orderToday() + u'\'';
}

// 终止整单 (undo 0) and 反终止整单 (1): audited orders only.
BillAction TForm_SS_Order_Query1::endBatch(int undo)
{
    BillAction batch { .question = undo ? u"是否确定反终止整单？"_s : u"是否确定终止整单？"_s,
        .errorText = undo ? u"反终止整单失败！"_s : u"终止整单失败！"_s,
        .removesRows = false };
    batch.takes = [this](int sourceRow) { return billState(sourceRow) == 1; };
    batch.send
        = [this, undo](int sourceRow) { return sendOrderOperation(undo ? ResumeOrder : EndOrder, billId(sourceRow)); };
    return batch;
}

void TForm_SS_Order_Query1::SuspendOrderLine(int undo)
{
    ListView *lines = tabList(u"ListView2"_s);
    const int line = lines->currentSourceRow();
    if (ListView1->currentSourceRow() < 0 || line < 0)
        return;
    if (!MessageBoxes::question(this, undo ? u"是否确定反中止明细？"_s : u"是否确定中止明细？"_s))
        return;
    QString message;
    try {
        message = sendOrderOperation(
            undo ? ResumeLine : SuspendLine, lines->rows()->value(line, u"orderdetailid"_s).toInt())
                      .message;
    } catch (const std::exception &) {
        message = undo ? u"反中止明细失败！"_s : u"中止明细失败！"_s;
    }
    if (!message.isEmpty()) {
        InfoBox(message);
        return;
    }
    RefreshCheckedRows(0);
}
