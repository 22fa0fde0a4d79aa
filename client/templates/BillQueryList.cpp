/*
 * Adds auditing, un-auditing, deleting, printing and editing to a bill list. The constructor
 * describes the batches and menu items as BillAction values and hands them to the base list; each
 * batch carries one function that says which rows it takes and one that sends the request for a
 * row. Requests are put together from the declaration's module and kind, the row's bill id and the
 * current staff id, and go out through the session's proxy. Printing and editing act directly on
 * the chosen or selected row and re-read rows afterwards.
 */
#include "templates/BillQueryList.h"

#include "MessageError.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// UnauditBill and DeleteBill are sent to the server as they stand, so their numbers must not
// change. PassBill only selects the other request in stateBatch().
enum Operation { PassBill = -1, UnauditBill = 0, DeleteBill = 1 };
// Column numbers within a rights row, appended in two digits: row "03004" with ListAuditRight
// gives "0300407".
enum ListRight { ListDeleteRight = 5, ListAuditRight = 7, ListUnauditRight = 8 };

// Throws instead of returning null, so callers can use the reference without a check of their own.
TServerMethods1Client &proxy()
{
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    return *Session().ServerProxy;
}

// The rows show their bill's state.
BillListDeclaration withBillStates(BillListDeclaration list)
{
    // The list arrives by value, so the flag is set on a copy and the caller's declaration keeps
    // its own setting.
    list.billStates = true;
    return list;
}
} // namespace

// The base is initialised before m_query, so declaration.list is copied while the declaration is
// still whole and only then moved from.
BillQueryList::BillQueryList(BillQueryDeclaration declaration, QWidget *owner)
    : BillList(withBillStates(declaration.list), owner), m_query(std::move(declaration))
{
    const QString row = m_query.rightsRow;
    const auto right = [&row](int column) { return row + QString::number(column).rightJustified(2, u'0'); };
    QList<BillAction> actions {
        placed(stateBatch(u"是否确定审核？"_s, u"审核失败！"_s, PassBill, 0), u"BitBtn1"_s, u"审核"_s,
            right(ListAuditRight)),
        placed(stateBatch(u"是否确定反审核？"_s, u"反审核失败！"_s, UnauditBill, 1), u"BitBtn2"_s, u"反审核"_s,
            right(ListUnauditRight)),
        placed(stateBatch(u"是否确定删除？"_s, u"删除失败！"_s, DeleteBill, 0), u"BitBtn3"_s, u"删除"_s,
            right(ListDeleteRight)),
    };
    // The action exists only where the declaration gives the function, which is why
    // editCommissions() calls it without testing it.
    if (m_query.editCommissions)
        actions << BillAction { .objectName = u"BitBtn4"_s,
            .caption = u"修改提成奖惩"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { editCommissions(); } };
    actions << BillAction { .objectName = u"N8"_s,
        .caption = u"修改单据"_s,
        .place = ActionPlace::Item,
        .needs = ActionNeeds::SelectedRow,
        .separatorBefore = true,
        .run = [this] { editSelectedBill(); } };
    addActions(actions);
    // 打印 prints the chosen bills at once, without a menu.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    // Connected after the disconnect, which drops every connection from the button to this list
    // and would take this one as well.
    connect(SpeedButton1, &QToolButton::clicked, this, &BillQueryList::printBills);
}

int BillQueryList::billState(int sourceRow) const
{
    // A null state converts to 0 and therefore counts as pending.
    return ListView1->rows()->value(sourceRow, u"billstate"_s).toInt();
}

// A batch over the chosen bills of one state: 审核 saves nothing and passes the bill, 反审核 and 删除 go through the
// module's un-audit and delete.
BillAction BillQueryList::stateBatch(const QString &question, const QString &errorText, int operation, int takenState)
{
    BillAction batch { .question = question, .errorText = errorText, .removesRows = operation == DeleteBill };
    // A row in another state is not taken: 反审核 takes state 1, while 审核 and 删除 take state 0.
    batch.takes = [this, takenState](int sourceRow) { return billState(sourceRow) == takenState; };
    // The operation is captured by value because the function runs long after stateBatch() has
    // returned.
    batch.send = [this, operation](int sourceRow) {
        const int id = billId(sourceRow);
        const int staff = Session().CurrentStaffId;
        const int flag = m_query.rowFlag ? m_query.rowFlag(*ListView1->rows(), sourceRow) : m_query.flag;
        if (operation == PassBill) {
            BillMaster master;
            master.module = m_query.module;
            master.flag = flag;
            master.billId = id;
            master.keyField = declaration().keyField;
            master.operatorId = staff;
            master.passFlag = 1;
            // Only the message is carried over, so that both branches answer with the same Reply
            // type.
            return Reply { proxy().AA_EditBill(master, DetailChangeSet {}).message };
        }
        return proxy().AA_NoPassDelBill({ m_query.module, operation, flag, id, staff });
    };
    return batch;
}

void BillQueryList::printBills()
{
    const QList<int> rows = chosenRows();
    if (rows.isEmpty() || !m_query.printCode)
        return;
    // The print code is worked out per row, so one run can mix layouts.
    for (const int sourceRow : rows)
        runPrint(billId(sourceRow), QString(), m_query.printCode(*ListView1->rows(), sourceRow));
    // The server counted the prints: the rows show their bills as printed.
    RefreshCheckedRows(1);
}

void BillQueryList::editSelectedBill()
{
    const int sourceRow = ListView1->currentSourceRow();
    if (sourceRow < 0)
        return;
    // editBill is called untested, so a declaration has to supply it. Nothing is re-read when the
    // editor reports that nothing was saved.
    if (m_query.editBill(this, billId(sourceRow))) {
        RefreshCheckedRows(0);
        LoadSelectedDetails();
    }
}

// Only an audited bill's commission and reward lines are changed, with the list's audit right.
void BillQueryList::editCommissions()
{
    const int sourceRow = ListView1->currentSourceRow();
    // The state is tested before the right, so a pending bill ends here without the right being
    // asked for.
    if (sourceRow < 0 || billState(sourceRow) != 1)
        return;
    const QString right = m_query.rightsRow + QString::number(ListAuditRight).rightJustified(2, u'0');
    if (!requireRight(this, right))
        return;
    const bool saved = m_query.editCommissions(this, billId(sourceRow));
    const QString shown = PageControl1->currentWidget() ? PageControl1->currentWidget()->objectName() : QString();
    // Only these two tabs are loaded again after a save; with another tab in front, or none, the
    // details stay as they are.
    if (saved && (shown == u"ListView4" || shown == u"ListView5"))
        LoadSelectedDetails();
}
