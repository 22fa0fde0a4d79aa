// The save of the work-order bill editors: the checks of the head and the part lines, the changed head columns as one
// set text, the changed lines of the four detail sets, all in one request whose operation is the editor's mode.

#include "templates/WorkOrderEditor.h"

#include "templates/Rp_repair_edit_boxes.h"

#include "MessageError.h"
#include "Money.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
QString quoted(const QString &text)
{
    return u'\'' + QuoteSql(text) + u'\'';
}

// The value a head column is written with when it differs from the stored one; nothing when it does not.
std::optional<QString> changedValue(
    const WorkOrderEditor &form, const WorkOrderHeadColumn &head, const QVariant &stored)
{
    const QString storedText = listCellText(stored);
    switch (head.kind) {
    case WorkOrderHeadKind::Id: {
        const int kept = form.keptId(head.column);
        if (kept == stored.toInt())
            return std::nullopt;
        return kept == 0 ? u"null"_s : QString::number(kept);
    }
    case WorkOrderHeadKind::Text:
        if (boxText(head.box) == storedText)
            return std::nullopt;
        return quoted(boxText(head.box));
    case WorkOrderHeadKind::BillType:
        return form.billType() == stored.toInt() ? std::nullopt : std::optional(QString::number(form.billType()));
    case WorkOrderHeadKind::Model: {
        // A typed model without a catalogue entry, against the model text the bill showed.
        const QString typed = boxText(head.box);
        if (typed.isEmpty() || form.keptId(u"goodsid"_s) != 0
            || typed == listCellText(form.ClientDataSet1().value(0, u"by_goodsmodal"_s)))
            return std::nullopt;
        return quoted(typed);
    }
    case WorkOrderHeadKind::DateTimeBox: {
        const QString typed = RepairDateTimeText(boxText(head.box));
        if (typed == RepairDateTimeText(storedText))
            return std::nullopt;
        return typed.isEmpty() ? u"NULL"_s : quoted(typed);
    }
    case WorkOrderHeadKind::Date: {
        // A blanked picker clears a stored date, also one of today.
        const auto *picker = static_cast<const DateBox *>(head.box);
        const QString day = picker->hasDate() ? picker->date().toString(u"yyyy-MM-dd"_s) : QString();
        if (day == storedText.left(10))
            return std::nullopt;
        return day.isEmpty() ? u"null"_s : quoted(day);
    }
    case WorkOrderHeadKind::Number: {
        // An installation compares the text with the stored number's shortest form (5.0 over 5 is a change), a
        // repair the numbers.
        const QString typed = boxText(head.box).trimmed();
        const bool same = form.kind() == WorkOrderKind::Installation
            ? typed == repairNumberText(stored)
            : Money::parse(typed).value_or(Money()) == amountOf(stored);
        if (same)
            return std::nullopt;
        return Money::parse(typed) ? typed : u"0"_s;
    }
    case WorkOrderHeadKind::Flag:
        if (static_cast<const QCheckBox *>(head.box)->isChecked() == listFlagOn(stored))
            return std::nullopt;
        return static_cast<const QCheckBox *>(head.box)->isChecked() ? u"-1"_s : u"0"_s;
    }
    return std::nullopt;
}

// The detail sets in the order the request numbers them: technicians, services, parts, work log.
struct DetailKey
{
    ListView *WorkOrderEditor::*grid;
    const char16_t *key;
};
constexpr DetailKey detailKeys[] = {
    { &WorkOrderEditor::DBGridEh6, u"techniciandetailid" },
    { &WorkOrderEditor::DBGridEh2, u"servicedetailid" },
    { &WorkOrderEditor::DBGridEh3, u"goodsdetailid" },
    { &WorkOrderEditor::DBGridEh7, u"worklogdetailid" },
};
}

// The changed head columns as "column=value" joined by ",", in the order of the head's columns.
QString WorkOrderEditor::setText() const
{
    QStringList assignments;
    for (const WorkOrderHeadColumn &head : headColumns()) {
        if (const std::optional<QString> value = changedValue(*this, head, m_bill.value(0, head.column)))
            assignments.append(head.column + u'=' + *value);
    }
    return assignments.join(u',');
}

QList<WorkOrderEditor::TextLimit> WorkOrderEditor::textLimits() const
{
    const QList<TextLimit> shared { { Edit7, 50, u"联系人太长！"_s }, { Edit8, 100, u"联系电话太长！"_s },
        { Edit11, 100, u"地址太长！"_s }, { Edit2, 500, u"备注太长！"_s },
        { BoxBrand, 0, u"产品品牌不能为空，请重新选择！"_s, u"brandid"_s }, { Edit4, 100, u"序列号1太长！"_s },
        { Edit9, 100, u"序列号2太长！"_s }, { Edit15, 500, m_declaration.contentCaption + u"太长！"_s },
        { Edit5, 50, u"商场单号太长！"_s }, { Edit10, 50, u"购机发票太长！"_s }, { Edit18, 100, u"进度备注太长！"_s } };
    QList<TextLimit> limits;
    for (const TextLimit &limit : shared)
        limits << limit << limitsAfter(limit.box);
    return limits;
}

// The first head box that is empty or too long: its message, its page and its focus; false when all pass.
bool WorkOrderEditor::headRefused()
{
    const auto refuse = [this](const QString &message, QWidget *box, int page) {
        InfoBox(message);
        if (page >= 0)
            PageControl1->setCurrentIndex(page);
        box->setFocus();
        return true;
    };
    if (BillDateTime->currentText().trimmed().isEmpty())
        return refuse(u"登记时间不能为空！"_s, BillDateTime, -1);
    if (keptId(u"customerid"_s) == 0)
        return refuse(u"客户名称不能为空，请重新选择！"_s, BoxCustomer, 0);
    for (const TextLimit &check : textLimits()) {
        const bool refused = check.requiredColumn.isEmpty() ? boxText(check.box).size() > check.limit
                                                            : keptId(check.requiredColumn) == 0;
        if (refused)
            return refuse(check.message, check.box, PageControl1->indexOf(check.box->parentWidget()));
    }
    return false;
}

QString WorkOrderEditor::partLineRefusal(const DataSet &parts, int row) const
{
    return parts.value(row, u"goodstoreid"_s).toInt() == 0 ? u"使用配件中出良品仓库不能为空，请添加！"_s : QString();
}

// The first part line the kind cannot save stops the save on the parts page, with that line current.
bool WorkOrderEditor::partLineRefused()
{
    const DataSet &parts = DBGridEh3->rows()->dataSet();
    for (int row = 0; row < parts.rowCount(); ++row) {
        const QString message = partLineRefusal(parts, row);
        if (message.isEmpty())
            continue;
        InfoBox(message);
        PageControl1->setCurrentIndex(3);
        DBGridEh3->setCurrentRow(DBGridEh3->sorter()->mapFromSource(DBGridEh3->rows()->index(row, 0)).row());
        DBGridEh3->setFocus();
        return true;
    }
    return false;
}

bool WorkOrderEditor::hasUnsavedChanges() const
{
    if (m_bill.isEmpty())
        return false;
    return !setText().isEmpty()
        || std::any_of(std::cbegin(detailKeys), std::cend(detailKeys),
            [this](const DetailKey &detail) { return (this->*detail.grid)->rows()->hasChanges(); });
}

bool WorkOrderEditor::SaveBill()
{
    if (m_bill.isEmpty())
        return false;
    applyExitChecks();
    if (headRefused() || partLineRefused())
        return false;
    const QString set = setText();
    DetailChangeSet changes;
    try {
        for (const DetailKey &detail : detailKeys)
            changes.tables.append(
                CollectDeltaSql((this->*detail.grid)->rows()->dataSet(), QString::fromUtf16(detail.key)));
    } catch (const MessageError &) {
        InfoBox(u"保存失败！"_s);
        return false;
    }
    const bool linesChanged
        = std::any_of(changes.tables.cbegin(), changes.tables.cend(), [](const auto &t) { return !t.isEmpty(); });
    if (set.isEmpty() && !linesChanged)
        return true;
    const WorkOrderMaster master { .kind = int(kind()),
        .headAction = set.isEmpty() ? 0 : 2,
        .operation = EditMode,
        .billId = BillId,
        .entryCount = 1,
        .sets = 4,
        .operatorId = Session().CurrentStaffId,
        .entries = { { QString(), set } } };
    const std::optional<WorkOrderSaveReply> reply = ServerCall::fetch<WorkOrderSaveReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.IR_EditBill(master, changes); });
    if (!reply)
        return false;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return false;
    }
    return true;
}
