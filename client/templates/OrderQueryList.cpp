/*
 * Adds ending and resuming to a bill query list, for whole orders as batch actions and for one
 * order line through a pop-up menu. Both ways end in sendOperation, which sends one request with a
 * flag for the move. A batch action handles the rows its test accepts, while a line move asks,
 * sends, reports and refreshes by itself.
 */
#include "templates/OrderQueryList.h"

#include "MessageBoxes.h"
#include "MessageError.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QAction>
#include <QDate>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace {
// These numbers travel to the server as the request's flag, so they must not be renumbered.
enum OrderOperation { EndOrder = 4, ResumeOrder = 5, SuspendLine = 6, ResumeLine = 7 };
}

OrderQueryList::OrderQueryList(BillQueryDeclaration declaration, OrderRights rights, QWidget *owner)
    : BillQueryList(std::move(declaration), owner)
{
    addActions({ placed(endBatch(0), u"N10"_s, u"终止整单"_s, rights.end, ActionPlace::Item),
        placed(endBatch(1), u"N11"_s, u"反终止整单"_s, rights.resume, ActionPlace::Item) });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto lineItem = [this](const QString &name, const QString &caption, const QString &right, int undo) {
        QAction *item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
        // The right is tested when the item is chosen, so the menu shows both items to everyone.
        // The captures are copies because the constructor's locals are gone by then.
        connect(item, &QAction::triggered, this, [this, right, undo] {
            if (requireRight(this, right))
                SuspendOrderLine(undo);
        });
    };
    lineItem(u"N12"_s, u"中止明细"_s, rights.end, 0);
    lineItem(u"N13"_s, u"反中止明细"_s, rights.resume, 1);
    ListView *lines = tabList(u"ListView2"_s);
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so the viewport does the
    // mapping to the screen.
    connect(lines, &QWidget::customContextMenuRequested, this,
        [this, lines](const QPoint &at) { PopupMenu1->popup(lines->viewport()->mapToGlobal(at)); });
}

QString OrderQueryList::shownCondition() const
{
    return u"a.billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

Reply OrderQueryList::sendOperation(int flag, int id) const
{
    // Without a connection this throws, so a caller must be ready for an exception as well as for
    // a message in the reply.
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    return Session().ServerProxy->AA_NoPassDelBill(
        { queryDeclaration().module, 0, flag, id, Session().CurrentStaffId });
}

// 终止整单 (undo 0) and 反终止整单 (1): audited orders only.
BillAction OrderQueryList::endBatch(int undo)
{
    BillAction batch { .question = undo ? u"是否确定反终止整单？"_s : u"是否确定终止整单？"_s,
        .errorText = undo ? u"反终止整单失败！"_s : u"终止整单失败！"_s,
        .removesRows = false };
    // Only orders in state 1 are taken; the others chosen are not sent.
    batch.takes = [this](int sourceRow) { return billState(sourceRow) == 1; };
    // undo is captured by value because the action is used long after endBatch has returned.
    batch.send
        = [this, undo](int sourceRow) { return sendOperation(undo ? ResumeOrder : EndOrder, billId(sourceRow)); };
    return batch;
}

void OrderQueryList::SuspendOrderLine(int undo)
{
    ListView *lines = tabList(u"ListView2"_s);
    const int line = lines->currentSourceRow();
    // A line move needs a current order as well as a current line; without either it ends
    // silently, before the question.
    if (ListView1->currentSourceRow() < 0 || line < 0)
        return;
    if (!MessageBoxes::question(this, undo ? u"是否确定反中止明细？"_s : u"是否确定中止明细？"_s))
        return;
    QString message;
    try {
        message = sendOperation(undo ? ResumeLine : SuspendLine, lines->rows()->value(line, u"orderdetailid"_s).toInt())
                      .message;
    } catch (const std::exception &) {
        // An exception gives this fixed text, while a refusal by the server keeps the server's own
        // message.
        message = undo ? u"反中止明细失败！"_s : u"中止明细失败！"_s;
    }
    // Only an empty message means success. On a failure the list is left as it was.
    if (!message.isEmpty()) {
        InfoBox(message);
        return;
    }
    RefreshCheckedRows(0);
}
