#include "workorders/WorkOrderLists.h"

#include "workorders/Ir_charge.h"
#include "workorders/Ir_dispatch.h"

#include "core/CallerHandover.h"
#include "core/SharedFunctions.h"
#include "core/ShellCommands.h"
#include "shell/FormRegistry.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
// " (a.f1 like '%t%' or a.f2 like '%t%')" over the fields, "%1" standing for the text.
QString anyLike(const QStringList &fields)
{
    QStringList tests;
    for (const QString &field : fields)
        tests.append(field + u" like '%%1%'"_s);
    return u" ("_s + tests.join(u" or "_s) + u')';
}

QString byNameOrCode(const QString &name)
{
    return anyLike({ u"a.by_"_s + name, u"a.by_"_s + name + u"code"_s });
}

bool filled(const DataSetModel &rows, int sourceRow, const QString &field)
{
    const QVariant value = rows.value(sourceRow, field);
    return !value.isNull() && !value.toString().isEmpty();
}

QDateTime timeOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime
        ? value.toDateTime()
        : QDateTime::fromString(value.toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
}
} // namespace

QList<SearchMode> workOrderSearchModes(const WorkOrderWords &words)
{
    const QString &key = words.keyField;
    const QString technician = u" exists (select 1 from ir_techniciandetail x left join aa_staff y on "
                               "x.technicianid=y.staffid where a."_s
        + key + u"=x."_s + key + u" and (y.name like '%%1%' or y.namecode like '%%1%'))"_s;
    const QString fuzzy = u" (billcode like '%%1%' or"_s + anyLike({ u"by_customer"_s, u"by_customercode"_s })
        + u" or linkman like '%%1%' or phone like '%%1%' or adr like '%%1%' or"_s
        + anyLike({ u"by_brand"_s, u"by_brandcode"_s }) + u" or"_s
        + anyLike({ u"by_goodstype"_s, u"by_goodstypecode"_s }) + u" or (by_goodsmodal like '%%1%') or"_s
        + u" sn1 like '%%1%' or sn2 like '%%1%' or shopno like '%%1%' or serviceplanremark like '%%1%' or "_s
        + words.contentColumn + u" like '%%1%' or remark like '%%1%')"_s;
    return { { u"按制单人查询"_s, byNameOrCode(u"op"_s) }, { u"按优先级查询"_s, byNameOrCode(u"priority"_s) },
        { words.modeCaption, byNameOrCode(words.modeName) },
        { u"按服务进度查询"_s,
            anyLike({ u"a.by_serviceplan"_s, u"a.by_serviceplancode"_s, u"a.serviceplanremark"_s }) },
        { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s }, { u"按客户名称查询"_s, byNameOrCode(u"customer"_s) },
        { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s }, { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s },
        { u"按地址查询"_s, u" a.adr like '%%1%'"_s },
        { words.contentCaption, u" a."_s + words.contentColumn + u" like '%%1%'"_s },
        { u"按产品品牌查询"_s, byNameOrCode(u"brand"_s) }, { u"按产品类别查询"_s, byNameOrCode(u"goodstype"_s) },
        { u"按产品型号查询"_s, anyLike({ u"a.by_goodsmodal"_s }) }, { u"按序列号1查询"_s, u" a.sn1 like '%%1%'"_s },
        { u"按序列号2查询"_s, u" a.sn2 like '%%1%'"_s }, { u"按购买商场查询"_s, byNameOrCode(u"shop"_s) },
        { u"按商场单号查询"_s, u" a.shopno like '%%1%'"_s }, { u"按保内厂商查询"_s, byNameOrCode(u"provider"_s) },
        { u"按信息费结算对象查询"_s, byNameOrCode(u"info"_s) }, { u"按业务部门查询"_s, byNameOrCode(u"department"_s) },
        { u"按业务员查询"_s, byNameOrCode(u"salesman"_s) }, { u"按审核人查询"_s, byNameOrCode(u"emp"_s) },
        { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s }, { u"按技术员查询"_s, technician },
        { u"模糊查询"_s, fuzzy }, { u"显示全部"_s, QString() } };
}

QList<WorkflowFlag> dispatchFlags(const QString &overdueCaption)
{
    using Rows = const DataSetModel &;
    return {
        { u"待派工标志"_s, QColor(255, 207, 181),
            [](Rows rows, int row) { return !filled(rows, row, u"startdate"_s); } },
        { overdueCaption, QColor(244, 157, 11),
            [](Rows rows, int row) {
                return workOrderOverdue(
                    rows.value(row, u"startdate"_s), rows.value(row, u"timelimit"_s), QDateTime::currentDateTime());
            } },
        { u"预约标志"_s, QColor(244, 79, 100),
            [](Rows rows, int row) {
                return filled(rows, row, u"startordertime"_s) || filled(rows, row, u"endordertime"_s);
            } },
        { u"预约超期标志"_s, QColor(255, 255, 142),
            [](Rows rows, int row) {
                const QDateTime end = timeOf(rows.value(row, u"endordertime"_s));
                return end.isValid() && end < QDateTime::currentDateTime();
            } },
    };
}

QList<WorkflowTab> dispatchLineTabs(const WorkOrderWords &words)
{
    const auto lines
        = [&words](const QString &caption, const char *name, int grid, const QString &view, const QString &key) {
              return WorkflowTab { caption, QString::fromLatin1(name), WorkflowTab::Kind::Lines,
                  words.gridPrefix + QString::number(grid), view, key };
          };
    return { lines(u"技术员"_s, "ListView6", 1, u"v_ir_technician"_s, u"techniciandetailid"_s),
        lines(u"服务项目"_s, "ListView2", 2, u"v_ir_servicedetail"_s, u"servicedetailid"_s),
        lines(u"使用配件"_s, "ListView3", 3, u"v_ir_goodsdetail"_s, u"goodsdetailid"_s),
        lines(u"工作日志"_s, "ListView7", 4, u"v_ir_worklogdetail"_s, u"worklogdetailid"_s) };
}

bool workOrderOverdue(const QVariant &startDate, const QVariant &timeLimit, const QDateTime &now)
{
    const Money limit = amountOf(timeLimit);
    const QDateTime start = timeOf(startDate);
    if (!(limit > Money()) || !start.isValid())
        return false;
    const double days = double(start.secsTo(now)) / 86400.0;
    return days > limit.toDouble();
}

QString plainHtml(const QString &text)
{
    return text.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s);
}

BillAction toSettlementAction(WorkflowList &list, WorkOrderKind kind)
{
    return { u"是否确定转入结算？"_s, u"转入结算失败！"_s, true, [&list, kind](int sourceRow) {
                const QString done = list.rowText(sourceRow, u"enddate"_s).isEmpty()
                    ? u"enddate='"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u'\''
                    : QString();
                return sendBillOperation(kind, 1, list.billId(sourceRow), done);
            } };
}

BillAction operationAction(
    WorkflowList &list, WorkOrderKind kind, int operation, const QString &question, const QString &error, bool removes)
{
    return { question, error, removes, [&list, kind, operation](int sourceRow) {
                return sendBillOperation(kind, operation, list.billId(sourceRow));
            } };
}

void batchDispatch(WorkflowList &list, WorkOrderKind kind)
{
    TForm_IR_Dispatch dialog(&list);
    dialog.Mode = int(kind);
    dialog.BillList = &list;
    dialog.exec();
    if (dialog.Saved) {
        list.RefreshCheckedRows(1);
        list.LoadSelectedDetails();
    }
}

const WorkOrderWords &installWords()
{
    static const WorkOrderWords words { u"installid"_s, u"installmode"_s, u"按安装方式查询"_s, u"installcontent"_s,
        u"按安装内容查询"_s, u"安装调度明细"_s };
    return words;
}

void editSelectedInstall(WorkflowList &list, int mode)
{
    const int row = list.ListView1->currentSourceRow();
    if (row >= 0 && FormRegistry::editBill(BillKind::Installation, list.billId(row), mode, &list)) {
        list.RefreshCheckedRows(0);
        list.LoadSelectedDetails();
    }
}

void viewInstallBill(WorkflowList &list)
{
    const int row = list.ListView1->currentSourceRow();
    if (row < 0 || list.rowText(row, u"installid"_s).isEmpty())
        return;
    FormRegistry::openBill(BillKind::Installation, list.billId(row), false, &list);
}

void settleChosen(WorkflowList &list, SettlementDialog &dialog, WorkOrderKind kind)
{
    dialog.Mode = int(kind);
    dialog.BillList = &list;
    dialog.exec();
    if (dialog.Saved)
        list.RefreshCheckedRows(1);
}

std::optional<int> chosenCustomer(WorkflowList &list)
{
    const QList<int> targets = list.chosenRows();
    if (targets.isEmpty())
        return std::nullopt;
    const int customer = list.ListView1->rows()->value(targets.first(), u"customerid"_s).toInt();
    for (const int sourceRow : targets) {
        if (list.ListView1->rows()->value(sourceRow, u"customerid"_s).toInt() != customer) {
            MessageBoxes::information(
                &list, u"保外结算一次只能结算【同一客户】的单笔单据或多笔单据，请仔细核对客户信息！"_s);
            return std::nullopt;
        }
    }
    return customer;
}

void visitSelectedBill(WorkflowList &list, int sourceKind, const QString &rightsCode, int visitTab)
{
    if (list.ListView1->currentSourceRow() < 0 || !list.allowed(rightsCode, u"回访客户"_s))
        return;
    // The visit form accepts once it recorded a visit.
    if (!FormRegistry::execForm(u"TForm_VI_Visit"_s, &list,
            { .sourceKind = sourceKind,
                .sourceList = list.ListView1,
                .sourceRow = list.ListView1->currentSourceRow() }))
        return;
    list.RefreshCheckedRows(0);
    if (list.PageControl1->currentIndex() == visitTab)
        list.LoadSelectedDetails();
}

QMenu *addVisitMenu(WorkflowList &list)
{
    auto *menu = named(new QMenu(&list), u"PopupMenu3"_s);
    menu->addAction(u"删除回访单"_s)->setObjectName(u"MenuItem2"_s);
    ListView *visits = list.tabList(u"ListView3"_s);
    visits->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(visits, &QWidget::customContextMenuRequested, menu,
        [menu, visits](const QPoint &at) { menu->popup(visits->viewport()->mapToGlobal(at)); });
    return menu;
}

void deleteSelectedVisit(WorkflowList &list, WorkOrderKind kind, const QString &rightsCode)
{
    ListView *visits = list.tabList(u"ListView3"_s);
    const int row = visits->currentSourceRow();
    if (row < 0 || !list.allowed(rightsCode, u"回访客户"_s))
        return;
    if (!MessageBoxes::question(&list, u"是否确定删除回访单？"_s))
        return;
    const int visitId = visits->rows()->value(row, u"visitid"_s).toInt();
    try {
        const Reply reply = sendBillOperation(kind, 14, visitId);
        if (!reply.succeeded()) {
            MessageBoxes::information(&list, reply.message);
            return;
        }
    } catch (const std::exception &) {
        MessageBoxes::information(&list, u"删除失败！"_s);
        return;
    }
    visits->rows()->removeDataRow(row);
}

void handOverToRegistration(WorkflowList &list, WorkOrderKind sourceKind, int type)
{
    ShellCommands *shell = ShellCommands::current();
    if (list.ListView1->currentSourceRow() < 0 || !shell)
        return;
    Transfer() = { list.SelectedBillId, sourceKind == WorkOrderKind::Installation ? 0 : 1 };
    // The menu's commands 安装登记 and 维修登记: they test the registration's right and open or bring it forward.
    shell->runCommand(type == 1 ? u"N152"_s : u"N29"_s);
    auto *registration = dynamic_cast<TransferTaker *>(shell->activeForm());
    if (registration && registration->registersInstallations() == (type == 1))
        registration->NewBillFromTransfer();
}
