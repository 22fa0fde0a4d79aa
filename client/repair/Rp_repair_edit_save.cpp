// The save of the repair bill editor: the checks of the head and the part lines, the changed head columns as one set
// text, the changed lines of the four detail sets, all in one request whose operation is the editor's mode.

#include "repair/Rp_repair_edit1.h"

#include "repair/Rp_repair_edit_boxes.h"
#include "repair/Rp_repair_edit_columns.h"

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
std::optional<QString> changedValue(const TForm_RP_Edit1 &form, const RepairHeadColumn &head, const QVariant &stored)
{
    const QString storedText = listCellText(stored);
    switch (head.kind) {
    case RepairHeadKind::Id: {
        const int kept = form.keptId(head.column);
        if (kept == stored.toInt())
            return std::nullopt;
        return kept == 0 ? u"null"_s : QString::number(kept);
    }
    case RepairHeadKind::Text:
        if (boxText(head.box) == storedText)
            return std::nullopt;
        return quoted(boxText(head.box));
    case RepairHeadKind::BillType:
        return form.billType() == stored.toInt() ? std::nullopt : std::optional(QString::number(form.billType()));
    case RepairHeadKind::Model: {
        // A typed model without a catalogue entry, against the model text the bill showed.
        const QString typed = boxText(head.box);
        if (typed.isEmpty() || form.keptId(u"goodsid"_s) != 0
            || typed == listCellText(form.ClientDataSet1().value(0, u"by_goodsmodal"_s)))
            return std::nullopt;
        return quoted(typed);
    }
    case RepairHeadKind::DateTimeBox: {
        const QString typed = RepairDateTimeText(boxText(head.box));
        if (typed == RepairDateTimeText(storedText))
            return std::nullopt;
        return typed.isEmpty() ? u"NULL"_s : quoted(typed);
    }
    case RepairHeadKind::Date: {
        // A blanked picker clears a stored date, also one of today.
        const auto *picker = static_cast<const DateBox *>(head.box);
        const QString day = picker->hasDate() ? picker->date().toString(u"yyyy-MM-dd"_s) : QString();
        if (day == storedText.left(10))
            return std::nullopt;
        return day.isEmpty() ? u"null"_s : quoted(day);
    }
    case RepairHeadKind::Number: {
        const QString typed = boxText(head.box).trimmed();
        if (Money::parse(typed).value_or(Money()) == amountOf(stored))
            return std::nullopt;
        return Money::parse(typed) ? typed : u"0"_s;
    }
    case RepairHeadKind::Flag:
        if (static_cast<const QCheckBox *>(head.box)->isChecked() == listFlagOn(stored))
            return std::nullopt;
        return static_cast<const QCheckBox *>(head.box)->isChecked() ? u"-1"_s : u"0"_s;
    }
    return std::nullopt;
}

// The detail sets in the order the request numbers them: technicians, services, parts, work log.
struct DetailKey
{
    ListView *TForm_RP_Edit1::*grid;
    const char16_t *key;
};
constexpr DetailKey detailKeys[] = {
    { &TForm_RP_Edit1::DBGridEh6, u"techniciandetailid" },
    { &TForm_RP_Edit1::DBGridEh2, u"servicedetailid" },
    { &TForm_RP_Edit1::DBGridEh3, u"goodsdetailid" },
    { &TForm_RP_Edit1::DBGridEh7, u"worklogdetailid" },
};
}

// The changed head columns as "column=value" joined by ",", in the order of the head's columns.
QString TForm_RP_Edit1::setText() const
{
    QStringList assignments;
    for (const RepairHeadColumn &head : RepairHeadColumns(*this)) {
        if (const std::optional<QString> value = changedValue(*this, head, m_bill.value(0, head.column)))
            assignments.append(head.column + u'=' + *value);
    }
    return assignments.join(u',');
}

// The first head box that is empty or too long: its message, its page and its focus; false when all pass.
bool TForm_RP_Edit1::headRefused()
{
    const QList<std::tuple<QWidget *, int, QString>> limits { { Edit7, 50, u"联系人太长！"_s },
        { Edit8, 100, u"联系电话太长！"_s }, { Edit11, 100, u"地址太长！"_s }, { Edit2, 500, u"备注太长！"_s },
        { BoxBrand, 0, u"产品品牌不能为空，请重新选择！"_s }, { Edit4, 100, u"序列号1太长！"_s },
        { Edit9, 100, u"序列号2太长！"_s }, { Edit15, 500, u"报称故障太长！"_s }, { Edit5, 50, u"商场单号太长！"_s },
        { Edit10, 50, u"购机发票太长！"_s }, { Edit18, 100, u"进度备注太长！"_s }, { Memo2, 500, u"检测故障太长！"_s },
        { Memo3, 500, u"维修措施太长！"_s } };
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
    for (const auto &[box, limit, message] : limits) {
        const bool refused = box == BoxBrand ? keptId(u"brandid"_s) == 0 : boxText(box).size() > limit;
        if (refused)
            return refuse(message, box, box == Memo2 || box == Memo3 ? 5 : 0);
    }
    return false;
}

// A part line needs the store it is taken from, and a 保内 line also the waste store that takes the old part.
bool TForm_RP_Edit1::partLineRefused()
{
    const DataSet &parts = DBGridEh3->rows()->dataSet();
    for (int row = 0; row < parts.rowCount(); ++row) {
        QString message;
        if (parts.value(row, u"goodstoreid"_s).toInt() == 0)
            message = u"使用配件中出良品仓库不能为空，请添加！"_s;
        else if (parts.value(row, u"chargeflag"_s).toInt() == 1 && parts.value(row, u"wastestoreid"_s).toInt() == 0)
            message = u"使用配件中入废品仓库不能为空，请添加！"_s;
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

bool TForm_RP_Edit1::SaveBill()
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
    const WorkOrderMaster master { .kind = 1,
        .headAction = set.isEmpty() ? 0 : 2,
        .operation = EditMode,
        .billId = repairid,
        .entryCount = 1,
        .sets = 4,
        .operatorId = Session().CurrentStaffId,
        .entries = { { QString(), set } } };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.IR_EditBill(master, changes); });
    if (!reply)
        return false;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return false;
    }
    return true;
}
