/*
 * Runs the dispatch list for repair orders, adding a quality check to the shared dispatch actions.
 * The check asks for one verdict and one remark, then works out the new values separately for each
 * chosen row, because every bill carries its own history of remarks. That history is read from the
 * loaded list rows, so the declaration has to include the quality fields. Editing goes through
 * BitBtn1Click from both the button and a double click.
 */
#include "workorders/Rp_control.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_qc_edit1.h"
#include "workorders/WorkOrderLists.h"

#include "DataSet.h"
#include "Money.h"
#include "core/Aa_picconfig.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
BillListDeclaration repairDispatch()
{
    BillListDeclaration list = dispatchList(repairWords(), u"1500109"_s);
    // Both fields are read from the loaded row: qced by the flag below, qcremark by
    // qualityCheckValues when it extends the history.
    list.hiddenFields += { u"qced"_s, u"qcremark"_s };
    list.flags.append({ u"已质检标志"_s, QColor(128, 64, 0),
        [](const DataSetModel &rows, int row) { return listFlagOn(rows.value(row, u"qced"_s)); } });
    return list;
}
} // namespace

TForm_RP_Control::TForm_RP_Control(QWidget *owner) : WorkOrderList(repairDispatch(), owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    addActions(dispatchButtons(*this, kind, u"15001"_s, [this] { BitBtn1Click(); })
        + QList<BillAction> { { .objectName = u"N8"_s,
                                  .caption = u"质检处理"_s,
                                  .place = ActionPlace::Item,
                                  .right = workOrderRight(int(kind), WorkOrderOperation::QualityCheck),
                                  .needs = ActionNeeds::Rows,
                                  .run = [this] { N8Click(); } },
            shortMessageItem(*this, kind, u"N10"_s), shortMessageItem(*this, kind, u"N11"_s, true),
            picturesItem(*this, kind, u"N4"_s, u"1500108"_s) }
        + repairSheetPrints(*this));
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N8 = actionItem(u"N8"_s);
    N10 = actionItem(u"N10"_s);
    N11 = actionItem(u"N11"_s);
    N4 = actionItem(u"N4"_s);
}

ConditionDialog *TForm_RP_Control::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

QString TForm_RP_Control::tabHtml(const BillTab &, int sourceRow) const
{
    // Faults are rendered by the helper that the repair audit list uses too, so a change there
    // shows in both.
    return repairFaultsHtml(*this, sourceRow);
}

QList<ColumnValue> TForm_RP_Control::qualityCheckValues(int sourceRow, bool passed, const QString &remark) const
{
    // The stamp has no year, so entries from different years can be told apart only by their
    // order.
    const QString stamp = QDateTime::currentDateTime().toString(u"MM-dd hh:mm"_s);
    // A pass with the remark ok, entered by operator OP on 5 March at 14:07, gives 【质检通过】ok(OP
    // 03-05 14:07).
    const QString entry = (passed ? u"【质检通过】"_s : u"【质检未通过】"_s) + remark + u'(' + Session().OperatorName
        + u' ' + stamp + u')';
    const QString earlier = rowText(sourceRow, u"qcremark"_s);
    // The newest entry goes on top and older ones follow on their own lines. The whole text is
    // sent back, so leaving out the earlier part would erase the history.
    const QString text = earlier.isEmpty() ? entry : entry + u"\r\n"_s + earlier;
    // A failed check writes qced as false, which also takes back an earlier pass, while the remark
    // keeps both entries.
    return { ColumnValue::flag(u"qced"_s, passed), ColumnValue::text(u"qcremark"_s, text) };
}

void TForm_RP_Control::BitBtn1Click()
{
    // Without a selected row the index is negative, and the test below stops before the editor is
    // called.
    const int row = ListView1->currentSourceRow();
    if (row >= 0 && FormRegistry::editBill(BillKind::Repair, billId(row), 0, this))
        RefreshCheckedRows(0);
}

void TForm_RP_Control::N8Click()
{
    TForm_RP_QC_Edit1 dialog(this);
    dialog.exec();
    if (!dialog.Accepted)
        return;
    const QString remark = dialog.Edit1->text();
    const bool passed = dialog.RadioButton1->isChecked();
    // Remark and verdict are captured by value and shared by the whole batch; only the earlier
    // text differs from row to row.
    ChangeBillState({ QString(), u"质检处理失败！"_s, false, [this, remark, passed](int sourceRow) {
                         return sendBillOperation(WorkOrderKind::Repair, WorkOrderOperation::QualityCheck,
                             billId(sourceRow), qualityCheckValues(sourceRow, passed, remark));
                     } });
}

void TForm_RP_Control::print(int kind)
{
    printRepairSheet(*this, kind);
}
