/*
 * Edits the commission and the reward or penalty lines of one bill in two grids that work alike.
 * The opener sets ReferBillType and ReferBillId before the dialog is shown, because showEvent()
 * picks the tabs and loads the rows by them. Changes from typing, the pickers and the add and
 * delete buttons are kept in the grids' data sets until 保存. Then the changes of both grids are
 * collected and sent together, and the dialog closes once the server has accepted them or when
 * there was nothing to send.
 */
#include "commission/Aa_dispatchdetail_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "commission/Aa_roletype_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "core/Xt_datetime_select1.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QDate>
#include <QHeaderView>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The kind of a line that belongs to no bill; here ReferBillId is the line's own key.
constexpr int standAlone = 20;
const QString keyField = u"dispatchdetailid"_s;

QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// The role a new line gets by its bill's kind: a sale's salesman, a delivery's delivery man, else the technician.
std::pair<int, QString> defaultRole(int kind)
{
    if (kind == 0)
        return { 1, u"业务员"_s };
    if (kind == 3)
        return { 5, u"配送员"_s };
    return { 2, u"技术员"_s };
}

// Both grids use these columns. Number, name, date and role are plain columns changed only by
// code, while the amount and the remark are typed in the cell.
QList<ListColumn> lineColumns()
{
    return { { u"工号"_s, u"by_staffno"_s, 100 }, { u"姓名"_s, u"by_staff"_s, 100 }, { u"日期"_s, u"billdate"_s, 85 },
        { u"角色"_s, u"by_roletype"_s, 80 }, ListColumn::number(u"金额"_s, u"amt"_s, 80, true),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}
}

TForm_AA_Dispatchdetail_Edit1::TForm_AA_Dispatchdetail_Edit1(QWidget *owner)
    : QDialog(owner),
      ToolButton7(toolButton(u"新增"_s, this, u"ToolButton7"_s)),
      ToolButton8(toolButton(u"删除"_s, this, u"ToolButton8"_s)),
      ToolButton1(toolButton(u"保存"_s, this, u"ToolButton1"_s)),
      ToolButton4(toolButton(u"    退出    "_s, this, u"ToolButton4"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      DBGridEh2(named(new ListView(this), u"DBGridEh2"_s)),
      DBGridEh3(named(new ListView(this), u"DBGridEh3"_s))
{
    setObjectName(u"Form_AA_Dispatchdetail_Edit1"_s);
    setWindowTitle(u"修改提成、奖惩明细"_s);
    setMinimumSize(835, 500);
    resize(835, 500);
    // The order of these two calls fixes the tab positions: 0 is commission and 1 is reward or
    // penalty. activeGrid() and showEvent() rely on these numbers.
    TabSheet1 = page(DBGridEh2, u"提成明细"_s);
    TabSheet2 = page(DBGridEh3, u"奖惩明细"_s);
    PageControl1->setAccessibleName(u"明细"_s);
    // A click on a button ends the edit of a cell first, so that 保存 sends what was typed.
    for (QToolButton *button : { ToolButton7, ToolButton8, ToolButton1, ToolButton4 })
        button->setFocusPolicy(Qt::StrongFocus);
    QHBoxLayout *tools = controlRow({ ToolButton7, ToolButton8, ToolButton1, ToolButton4 });
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(PageControl1);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm_AA_Dispatchdetail_Edit1::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TForm_AA_Dispatchdetail_Edit1::ToolButton8Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Dispatchdetail_Edit1::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
}

QWidget *TForm_AA_Dispatchdetail_Edit1::page(ListView *grid, const QString &title)
{
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(grid == DBGridEh2 ? u"TabSheet1"_s : u"TabSheet2"_s);
    sheet->setAccessibleName(title);
    grid->setAccessibleName(title);
    grid->setColumns(lineColumns());
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setToolTip(u"双击日期或角色选择"_s);
    // Every second row is tinted. The position in the view is counted, not the row in the data, so
    // the stripes still alternate when the two orders differ.
    grid->setRowColour(
        [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant(); });
    // A double click or Enter on a date or role cell is the cell's button.
    connect(grid, &QAbstractItemView::activated, this, [this, grid](const QModelIndex &index) {
        // The view's row is translated to the data set's row, since EditButtonClick() and post()
        // address the data.
        EditButtonClick(grid, grid->sourceRow(index.row()), index.column());
    });
    // The typed value is already in the row, so post() gets no values and only fills in a missing
    // date or operator.
    connect(grid->rows(), &DataSetModel::cellEdited, this, [this, grid](int row, int) { post(grid, row, {}); });
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    PageControl1->addTab(sheet, title);
    return sheet;
}

void TForm_AA_Dispatchdetail_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A stand-alone line is a reward or penalty line only.
    PageControl1->setTabVisible(0, ReferBillType != standAlone);
    if (ReferBillType == standAlone)
        PageControl1->setCurrentIndex(1);
    load();
}

// Both grids as stored; a failed read leaves its grid empty, silently.
void TForm_AA_Dispatchdetail_Edit1::load()
{
    const QString id = QString::number(ReferBillId);
    for (int billType : { 0, 1 }) {
        const QString kind = u"billtype=%1 and "_s.arg(billType);
        const QString condition = ReferBillType == standAlone
            ? kind + u"dispatchdetailid="_s + id
            : kind + u"referbilltype="_s + QString::number(ReferBillType) + u" and referbillid="_s + id;
        ListView *grid = billType == 0 ? DBGridEh2 : DBGridEh3;
        if (const std::optional<DataSet> rows
            = queryRows({ 0, u"v_ac_dispatchdetail"_s, u"*"_s, u"by_staffno asc"_s, 1, condition })) {
            grid->loadUnchanged(*rows);
            // The first row becomes current, or none when the grid is empty, so that 删除 has a
            // definite row or refuses.
            grid->setCurrentRow(grid->count() > 0 ? 0 : -1);
        }
    }
}

ListView *TForm_AA_Dispatchdetail_Edit1::activeGrid() const
{
    return PageControl1->currentIndex() == 0 ? DBGridEh2 : DBGridEh3;
}

void TForm_AA_Dispatchdetail_Edit1::post(ListView *grid, int row, QVariantMap values)
{
    DataSetModel *rows = grid->rows();
    // A date among the values being posted wins over the default. Otherwise the default is added
    // only when the row's own date is empty, so an existing date is never overwritten by today.
    if (!values.contains(u"billdate"_s) && rows->value(row, u"billdate"_s).toString().isEmpty())
        values.insert(u"billdate"_s, today());
    // The operator is filled in only where the row has none, so editing a line keeps the one who
    // entered it.
    if (rows->value(row, u"opid"_s).toInt() == 0)
        values.insert(u"opid"_s, Session().CurrentStaffId);
    rows->setLoggedValues(row, values);
}

void TForm_AA_Dispatchdetail_Edit1::ToolButton7Click()
{
    // A cancelled picker yields an empty list, and the loop below then adds nothing.
    const QList<PickedStaff> staff = pickStaff(this, 2).value_or(QList<PickedStaff>());
    ListView *grid = activeGrid();
    const auto [roleId, roleName] = defaultRole(ReferBillType);
    for (const PickedStaff &member : staff) {
        // Each member gets one line in the visible grid, with a zero amount to be typed over.
        // Nothing here looks for an existing line of the same person, so one person can hold
        // several, for instance in two roles. The bill's id is not put in the line; it travels in
        // the master record when saving.
        QVariantMap line { { u"referbilltype"_s, ReferBillType }, { u"billtype"_s, grid == DBGridEh2 ? 0 : 1 },
            { u"billdate"_s, today() }, { u"staffid"_s, member.id }, { u"by_staff"_s, member.name },
            { u"by_staffno"_s, member.code }, { u"roletypeid"_s, roleId }, { u"by_roletype"_s, roleName },
            { u"amt"_s, QVariant::fromValue(Money()) }, { u"opid"_s, Session().CurrentStaffId } };
        // Sales and stand-alone lines start with billstate 1; for the other kinds the field is
        // left out of the new line.
        if (ReferBillType == 0 || ReferBillType == standAlone)
            line.insert(u"billstate"_s, 1);
        grid->appendLogged(line);
    }
}

void TForm_AA_Dispatchdetail_Edit1::ToolButton8Click()
{
    ListView *grid = activeGrid();
    const int row = grid->currentSourceRow();
    // The row is tested first, so no question appears when nothing is selected. The deletion
    // reaches the server only with 保存.
    if (row >= 0 && MessageBoxes::question(this, u"是否确定删除数据？"_s))
        grid->rows()->deleteLoggedRow(row);
}

void TForm_AA_Dispatchdetail_Edit1::EditButtonClick(ListView *grid, int row, int column)
{
    // A row without a positive staff id has no pickers, and neither has a call without a row.
    if (row < 0 || grid->rows()->value(row, u"staffid"_s).toInt() <= 0)
        return;
    const QString field = grid->rows()->columnDeclarations().value(column).field;
    if (field == u"billdate"_s) {
        TForm_XT_DateTime_Select1 picker(this);
        picker.exec();
        // Ten characters keep just the date: "2024-03-05 14:30:00" becomes "2024-03-05", the form
        // today() gives. An empty choice leaves the cell alone.
        if (!picker.ChosenDateTime.isEmpty())
            post(grid, row, { { u"billdate"_s, picker.ChosenDateTime.left(10) } });
    } else if (field == u"by_roletype"_s) {
        TForm_AA_Roletype_Select1 picker(this);
        picker.exec();
        // The key and the name are set together, as the grid shows by_roletype while roletypeid
        // identifies the role.
        if (picker.Chosen == 1)
            post(grid, row, { { u"roletypeid"_s, picker.RoleTypeId }, { u"by_roletype"_s, picker.RoleTypeName } });
    }
}

void TForm_AA_Dispatchdetail_Edit1::ToolButton1Click()
{
    DetailChangeSet changes;
    // Both grids are collected before anything is sent, so a MessageError from either one stops
    // the whole save and leaves the dialog open.
    try {
        changes.tables = { CollectDeltaSql(DBGridEh2->rows()->dataSet(), keyField),
            CollectDeltaSql(DBGridEh3->rows()->dataSet(), keyField) };
    } catch (const MessageError &) {
        InfoBox(u"保存失败！"_s);
        return;
    }
    // Nothing to send counts as leaving: the dialog closes as rejected and Saved is not set, so
    // the opener can tell that no data changed.
    if (changes.tables.at(0).isEmpty() && changes.tables.at(1).isEmpty()) {
        reject();
        return;
    }
    const CommissionMaster master { ReferBillType, ReferBillId, Session().CurrentStaffId };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.CO_EditBill(master, changes); });
    // Without a reply the dialog stays open with the edits still in the grids, so saving can be
    // tried again.
    if (!reply)
        return;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return;
    }
    Saved = 1;
    accept();
}
