/*
 * Carries a settlement dialog from its first show to its closing. The constructor builds the
 * widgets; the first show takes the columns from the derived dialog, queries the bills chosen in
 * BillList and applies amountRule to the rows, which runs again after a cell is edited. Mode and
 * BillList must therefore be set before the dialog is shown. settleEachRow then sends the rows one
 * by one through settleRow and gathers the failures.
 */
#include "workorders/Ir_charge.h"

#include "DataSet.h"
#include "FormParts.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/Xt_myhint.h"
#include "kit/EditableCellPainter.h"
#include "kit/ListView.h"
#include "workorders/WorkOrderList.h"
#include "workorders/WorkOrderRequests.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QString settlementAmount(Money value)
{
    return value.toString();
}

ListColumn settlementAmountColumn(const QString &title, const QString &field, int width, bool edited)
{
    ListColumn column = ListColumn::number(title, field, width, edited);
    column.alignment = Qt::AlignRight;
    return column;
}

// The derived dialog's overrides are out of reach while this constructor runs, so columns and rows
// wait for showEvent. The lambdas set up here call overrides later, when a cell is edited or
// painted.
SettlementDialog::SettlementDialog(QWidget *owner, const QString &name, const QString &caption)
    : QDialog(owner),
      DBGridEh2(named(new ListView(this), u"DBGridEh2"_s)),
      DateTimePicker1(named(new QDateEdit(QDate::currentDate(), this), u"DateTimePicker1"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn3(plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s)),
      m_bar(new QHBoxLayout)
{
    setObjectName(name);
    setWindowTitle(caption);
    DBGridEh2->setAccessibleName(u"结算单据"_s);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectItems);
    DateTimePicker1->setAccessibleName(u"结算日期"_s);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DateTimePicker1->setCalendarPopup(true);
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn3->setAccessibleName(u"退出"_s);
    auto *dateLabel = new QLabel(u"结算日期："_s, this);
    dateLabel->setBuddy(DateTimePicker1);
    m_bar->addWidget(dateLabel);
    m_bar->addWidget(DateTimePicker1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh2, 1);
    // m_bar has no parent until this call gives it to the dialog's layout.
    layout->addLayout(m_bar);
    layout->addLayout(buttons);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh2->rows(), &DataSetModel::cellEdited, this, [this](int row, int) { amountRule(row); });
    // Painting asks for every cell: the declarations are read in place, not copied.
    const auto editable = [this](int at) { return DBGridEh2->rows()->columnDeclarations().at(at).editable(); };
    DBGridEh2->setCellPainter(new EditableCellPainter(DBGridEh2, editable, [this, editable](int at) {
        return !editable(at) && !plainReadOnly(DBGridEh2->rows()->columnDeclarations().at(at).field);
    }));
}

// A Mode other than 0 gives the repair key; loadTargets picks its view by the same test, and the
// two must agree.
QString SettlementDialog::keyField() const
{
    return Mode == 0 ? u"installid"_s : u"repairid"_s;
}

int SettlementDialog::gridBillId(int row) const
{
    return DBGridEh2->rows()->value(row, keyField()).toInt();
}

Money SettlementDialog::amount(int row, const QString &field) const
{
    return amountOf(DBGridEh2->rows()->value(row, field));
}

void SettlementDialog::setAmount(int row, const QString &field, Money value)
{
    DBGridEh2->rows()->storeEdit(row, field, QVariant::fromValue(value));
}

QString SettlementDialog::chargeDate() const
{
    return DateTimePicker1->date().toString(u"yyyy-MM-dd"_s);
}

// m_loaded keeps a later show from reloading, so amounts already typed stay. loaded() comes last
// so that an override can read the filled grid.
void SettlementDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    DBGridEh2->setColumns(columns());
    loadTargets();
    DateTimePicker1->setDate(QDate::currentDate());
    loaded();
}

// One query per chosen bill, in the list's order; a bill that no longer waits for this settlement gives no row.
void SettlementDialog::loadTargets()
{
    const QString view = Mode == 0 ? u"v_is_install a"_s : u"v_rp_repair a"_s;
    const QString order = keyField() + u" desc"_s;
    // The query for key 0 supplies the data set to which the bills found below are appended; it
    // uses the same view and fields, so their rows fit.
    std::optional<DataSet> grid = queryRows({ 0, view, fieldList(), order, 1, keyField() + u"=0"_s });
    if (!grid)
        return;
    const QList<int> targets = BillList ? BillList->chosenRows() : QList<int>();
    for (const int sourceRow : targets) {
        // waitingCondition() stands between two "and"s, so an override must return a complete
        // condition, not an empty text. For repair bill 42: "billstate=1 and c_chargeflag=0 and
        // repairid=42".
        const QString where = u"billstate=1 and "_s + waitingCondition() + u" and "_s + keyField() + u'='
            + QString::number(BillList->billId(sourceRow));
        const std::optional<DataSet> found = queryRows({ 0, view, fieldList(), order, 1, where });
        for (int row = 0; found && row < found->rowCount(); ++row)
            grid->appendRow(found->row(row));
    }
    DBGridEh2->loadUnchanged(*grid);
    // amountRule works on the grid's rows, so it has to follow loadUnchanged.
    for (int row = 0; row < grid->rowCount(); ++row)
        amountRule(row);
    if (DBGridEh2->count() > 0)
        DBGridEh2->setCurrentRow(0);
}

// An empty result means success, so the results can simply be joined. Catching the exception here
// lets the remaining rows still be sent.
QString SettlementDialog::settleRow(int operation, int row, const QString &setText)
{
    const QString code = DBGridEh2->rows()->value(row, u"billcode"_s).toString();
    try {
        const Reply reply = sendBillOperation(WorkOrderKind(Mode), operation, gridBillId(row), setText);
        return reply.succeeded() ? QString() : TForm_AA_ShowBillInfo::FailureLine(code, reply.message);
    } catch (const std::exception &) {
        return TForm_AA_ShowBillInfo::FailureLine(code, u"结算失败！"_s);
    }
}

void SettlementDialog::settleEachRow(int operation, const std::function<QString(int row)> &setText)
{
    const int rows = DBGridEh2->rows()->rowCount();
    if (rows == 0 || !Session().ServerProxy)
        return;
    CreateSharedWindows();
    Form_Importprocess->setWindowTitle(u"正在处理数据，请稍候"_s);
    Form_Importprocess->start(rows);
    // The grid is locked during the run, because the row count is already taken and setText may
    // read amounts from the rows.
    DBGridEh2->setEnabled(false);
    QString failures;
    for (int row = 0; row < rows; ++row) {
        failures += settleRow(operation, row, setText(row));
        Form_Importprocess->step();
    }
    DBGridEh2->setEnabled(true);
    Form_Importprocess->hide();
    showBatchFailures(this, failures);
    // Set even after failures: if one of three bills is refused, the other two have changed on the
    // server and the list must read them again.
    Saved = true;
    accept();
}
