// The reminder lists of the navigation page: modal lists on the report window, each loaded once when shown, with
// its caption and condition by the mode its link sets and its days of notice read from the account set's settings
// (ReminderConditions.h holds the conditions, which the page's counts read too).
//
// 到期/超期预约配送, 安装 and 维修 and 超期安装/维修 over the work orders' views; 到/过期采购订单明细 and
// 到/过期销售订单明细 over the order-line reports; 销售订货到货明细 and 缺件申请到货明细 over the arrival views, with
// 提醒处理; 低于最小库存/高于最大库存 over the stock per store; 到/过期应收款/应付款 over the open items.

#include "reports/ReportForms.h"

#include "MessageBoxes.h"
#include "ReminderConditions.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The days of notice of a setting; a setting that cannot be read gives 0, and the list loads all the same.
int settingDays(const QString &key)
{
    const std::optional<DataSet> setting
        = queryRows({ 0, u"xt_accountset"_s, u"cfgvalues"_s, u"accountsetid asc"_s, 1, u"cfgkey='%1'"_s.arg(key) });
    return setting && setting->rowCount() > 0 ? ReminderConditions::days(setting->value(0, 0).toString()) : 0;
}

ReportDeclaration reminder(const QString &className, const QString &caption, const QString &gridName)
{
    return { .className = className,
        .caption = caption,
        .kind = ReportKind::Reminder,
        .gridName = gridName,
        .totalsMarker = std::nullopt };
}

// 单据: the order of the row (its by_id), view-only.
std::function<void(ReportWindow &, int)> viewOrder(BillKind kind)
{
    return [kind](ReportWindow &window, int viewRow) {
        const QString id = window.rowValue(viewRow, u"by_id"_s);
        if (!id.isEmpty())
            FormRegistry::openBill(kind, id.toInt(), true, &window);
    };
}

// 提醒处理: marks the arrival reminder of the row's line (by_detailid) as handled with the un-audit of purchasing
// (flag 2 for sales-order lines, 3 for shortage lines); the row leaves the list once the server took it.
std::function<void(ReportWindow &, int)> confirmArrival(int flag)
{
    return [flag](ReportWindow &window, int viewRow) {
        if (window.rowValue(viewRow, u"by_id"_s).isEmpty() || !MessageBoxes::question(&window, u"是否确定提醒处理？"_s))
            return;
        QString failure;
        try {
            if (!Session().ServerProxy)
                throw MessageError(u"no server connection"_s);
            const Reply reply = Session().ServerProxy->AA_NoPassDelBill(
                { 0, 0, flag, window.rowValue(viewRow, u"by_detailid"_s).toInt(), Session().CurrentStaffId });
            if (!reply.message.isEmpty())
                failure = u"确认提醒失败！"_s;
        } catch (const std::exception &) {
            failure = u"确认提醒失败！"_s;
        }
        if (!failure.isEmpty())
            MessageBoxes::information(&window, failure);
        else
            window.removeRow(viewRow);
    };
}

// 到期预约, 超期预约 and (installation and repair) 超期: the work orders waiting for dispatch.
struct WorkOrderReminder
{
    const char16_t *code; // EX, IS, RP
    const char16_t *name; // 配送, 安装, 维修
    const char16_t *view;
    const char16_t *key;
    const char16_t *setting;
    BillKind bill;
    bool timeLimit; // has mode 2
};

constexpr WorkOrderReminder workOrderReminders[] = {
    { u"EX", u"配送", u"v_ex_express", u"expressid", u"expressorderahead", BillKind::Delivery, false },
    { u"IS", u"安装", u"v_is_install", u"installid", u"installorderahead", BillKind::Installation, true },
    { u"RP", u"维修", u"v_rp_repair", u"repairid", u"repairorderahead", BillKind::Repair, true },
};

ReportDeclaration workOrderList(const WorkOrderReminder &kind)
{
    const QString name = QString::fromUtf16(kind.name);
    ReportDeclaration declaration = reminder(u"TForm_RE_%1_Detail3"_s.arg(QString::fromUtf16(kind.code)),
        u"到期预约"_s + name, u"系统提醒-"_s + name + u"明细1"_s);
    const QString key = QString::fromUtf16(kind.key);
    declaration.view = QString::fromUtf16(kind.view) + u" a"_s;
    declaration.order = key + u" asc"_s;
    declaration.hiddenKeys = { key };
    declaration.bill = kind.bill;
    declaration.prepare
        = [name, setting = QString::fromUtf16(kind.setting), timeLimit = kind.timeLimit](ReportWindow &window) {
              // The delivery list knows no time limit: every mode but 0 is its mode 1.
              const int mode = window.ReminderMode == 0 ? 0 : (window.ReminderMode == 1 || !timeLimit ? 1 : 2);
              static const QStringList captions { u"到期预约"_s, u"超期预约"_s, u"超期"_s };
              window.setWindowTitle(captions.at(mode) + name);
              window.WhereText = ReminderConditions::appointments(mode, mode == 0 ? settingDays(setting) : 0);
          };
    return declaration;
}

// 到/过期采购订单明细 and 到/过期销售订单明细: report 3 of the group over the open order lines due or overdue.
ReportDeclaration dueOrderLines(const QString &className, const QString &caption, int group, const QString &gridName,
    const QStringList &keys, const QString &setting, BillKind bill)
{
    ReportDeclaration declaration = reminder(className, caption, gridName);
    declaration.group = group;
    declaration.report = 3;
    declaration.hiddenKeys = keys;
    declaration.totalsMarker = QString();
    declaration.openRow = viewOrder(bill);
    declaration.prepare = [setting](ReportWindow &window) {
        window.WhereText = ReminderConditions::dueOrderLines(settingDays(setting));
    };
    return declaration;
}

// 销售订货到货明细 and 缺件申请到货明细: the lines whose goods arrived, earliest first.
ReportDeclaration arrivals(const QString &className, const QString &caption, const QString &view, const QString &order,
    const QString &gridName, int flag)
{
    ReportDeclaration declaration = reminder(className, caption, gridName);
    declaration.view = view + u" a"_s;
    declaration.order = order;
    declaration.hiddenKeys = { u"by_id"_s, u"by_detailid"_s };
    declaration.rowActionCaption = u"提醒处理"_s;
    declaration.rowAction = confirmArrival(flag);
    return declaration;
}
} // namespace

QList<ReportDeclaration> reminderListDeclarations()
{
    QList<ReportDeclaration> declarations;
    for (const WorkOrderReminder &kind : workOrderReminders)
        declarations << workOrderList(kind);
    declarations << dueOrderLines(u"TForm_RE_PP_Order_Detail3"_s, u"到/过期采购订单明细"_s, 0,
        u"系统提醒-采购订单明细1"_s, { u"by_id"_s }, u"ppahead"_s, BillKind::PurchaseOrder);
    declarations << dueOrderLines(u"TForm_RE_SS_Order_Detail3"_s, u"到/过期销售订单明细"_s, 1,
        u"系统提醒-销售订单明细1"_s, { u"by_id"_s, u"by_detailid"_s }, u"ssahead"_s, BillKind::SalesOrder);

    ReportDeclaration salesArrivals = arrivals(u"TForm_RE_SS_Order_Detail4"_s, u"销售订货到货明细"_s, u"v_tx_arrive1"_s,
        u"by_revdate asc"_s, u"系统提醒-销售订单明细2"_s, 2);
    salesArrivals.openRow = viewOrder(BillKind::SalesOrder);
    ReportDeclaration shortageArrivals = arrivals(u"TForm_RE_ST_Detail4"_s, u"缺件申请到货明细"_s, u"v_tx_arrive2"_s,
        u"by_billdate asc"_s, u"系统提醒-缺件申请明细1"_s, 3);
    // The request opens for editing: while it is not audited, it is saved or audited there under its own rights.
    shortageArrivals.openRow = [](ReportWindow &window, int viewRow) {
        const QString id = window.rowValue(viewRow, u"by_id"_s);
        if (!id.isEmpty())
            FormRegistry::execForm(u"TForm_ST_Shortstock_Edit1"_s, &window, { .billId = id.toInt() });
    };
    declarations << salesArrivals << shortageArrivals;

    ReportDeclaration stock = reminder(u"TForm_RE_ST_Detail3"_s, u"低于最小库存"_s, u"系统提醒-仓库明细1"_s);
    stock.view = u"v_st_partstock a"_s;
    stock.order = u"storeid asc"_s;
    stock.hiddenKeys = { u"storeid"_s };
    stock.prepare = [](ReportWindow &window) {
        const int mode = window.ReminderMode == 0 ? 0 : 1;
        window.setWindowTitle(mode == 0 ? u"低于最小库存"_s : u"高于最大库存"_s);
        window.ListView1->setToolTip(u"单击右键操作"_s);
        window.WhereText = ReminderConditions::stockLimits(mode);
    };
    declarations << stock;

    ReportDeclaration items = reminder(u"TForm_RE_AC_Detail3"_s, u"到/过期应收款"_s, u"系统提醒-账款明细1"_s);
    items.view = u"v_tx_counteract a"_s;
    items.order = u"warndate asc"_s;
    items.hiddenKeys = { u"chargetype"_s, u"referbillid"_s, u"counteractid"_s };
    items.prepare = [](ReportWindow &window) {
        const int billType = window.ReminderMode == 0 ? 0 : 1;
        window.setWindowTitle(billType == 0 ? u"到/过期应收款"_s : u"到/过期应付款"_s);
        window.WhereText = ReminderConditions::dueItems(billType, settingDays(u"chargeahead"_s));
    };
    // 单据: the item's source bill, read-only, by its kind.
    items.openRow = [](ReportWindow &window, int viewRow) {
        const QString kind = window.rowValue(viewRow, u"chargetype"_s);
        if (!kind.isEmpty())
            FormRegistry::execForm(u"ShowBusinessDetail"_s, &window,
                { .billId = window.rowValue(viewRow, u"referbillid"_s).toInt(), .billKind = kind.toInt() });
    };
    declarations << items;
    return declarations;
}
