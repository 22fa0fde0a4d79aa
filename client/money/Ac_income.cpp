/*
 * Builds the bill that settles a partner's receivables against the same partner's payables, with
 * one form class serving both entry and editing. Items picked for a side become lines in that
 * side's grid, and changes to the lines lead to SumTotals, which refreshes the open and settled
 * totals. AutoAllocate draws on the open totals to spread one amount over both grids, and checks
 * compares the settled totals with 对冲金额 before the head fields are sent. A partner has to be
 * chosen first, and choosing one again empties both grids, because the lines belong to that
 * partner.
 */
#include "money/Ac_income.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "money/Ac_charge.h"
#include "money/Ac_counteract_select1.h"
#include "money/BusinessDetail.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The caption on BitBtn5 is also its state: AutoAllocate compares the button text with this one to
// decide whether to allocate or clear. Any other place that sets the caption has to use these two
// constants.
const QString allocateCaption = u"自动分配"_s;
const QString clearCaption = u"清除分配"_s;

// Both grids read the same view and are told apart by typeflag alone. The Side value serves as
// grid index, as typeflag and as the picker's BillType, so the order of the grids here and the
// Side numbers have to change together.
BillEntryDeclaration offsetDeclaration()
{
    const auto side = [](const QString &name, const QString &caption, int typeflag) {
        return BillLineGrid { name, caption, u"v_ac_incomedetail"_s, u"incomedetailid"_s, u"counteractid"_s,
            chargeColumns(), emptyOffsetLines, u"typeflag="_s + QString::number(typeflag) };
    };
    return { .objectName = u"Form_AC_Income"_s,
        .editObjectName = u"Form_AC_Income_Edit1"_s,
        .caption = u"应收应付对冲单"_s,
        .module = 3,
        .flag = 7,
        .keyField = u"incomeid"_s,
        .headView = u"v_ac_income"_s,
        .numberKind = 33,
        .rightsRow = u"20011"_s,
        .grids = { side(u"DBGridEh2"_s, u"应收明细"_s, OffsetForm::Receivable),
            side(u"DBGridEh3"_s, u"应付明细"_s, OffsetForm::Payable) },
        .merge = MergeRule::KeepFirst,
        .oneLineTable = true };
}

// 对冲金额 as a number: a text that is none, or a negative number, counts as 0 (as the box keeps it on leaving).
Money offsetAmount(const QLineEdit *box)
{
    // " 80.50 " gives 80.50, while "abc", an empty box and "-5" all give 0.
    const std::optional<Money> value = Money::parse(box->text().trimmed());
    return value && *value >= Money() ? *value : Money();
}

// The first `amount` of a side spread over its lines in their order, each up to what is open of it; the lines after
// the one where it runs out keep their amounts.
void spread(DataSetModel *lines, Money amount)
{
    // Spreading 100 over lines with 60, 30 and 50 open settles 60, 30 and 10. A line with a
    // negative open amount is settled in full and raises what is left: 100 over -20 and 150 gives
    // -20 and 120, which still adds up to 100.
    for (int row = 0; row < lines->rowCount(); ++row) {
        const Money open = amountOf(lines->value(row, u"by_shouldamt"_s));
        const Money settled = std::min(amount, open);
        lines->setLoggedValues(row, { { u"amt"_s, QVariant::fromValue(settled) } });
        // Equality stops here too: 90 over 60, 30 and 50 ends at the second line and does not
        // touch the third.
        if (amount <= open)
            return;
        amount -= open;
    }
}
} // namespace

// Gives a grid its fields when there are no lines yet. The names matter: spread and SumTotals look
// up amt and by_shouldamt by name, and AddItems sets typeflag and merges on counteractid.
DataSet emptyOffsetLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"incomedetailid", Int }, { u"incomeid", Int }, { u"counteractid", Int }, { u"amt", Decimal },
             { u"typeflag", Int }, { u"remark", Text }, { u"by_billtype", Text }, { u"by_billcode", Text },
             { u"by_op", Text }, { u"by_billdate", Text }, { u"by_totalamt", Decimal }, { u"by_referamt", Decimal },
             { u"by_shouldamt", Decimal }, { u"by_referbilltype", Int }, { u"by_referchargetype", Int },
             { u"by_referbillid", Int } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

OffsetForm::OffsetForm(QWidget *owner, Mode mode) : BillEntryForm(owner, offsetDeclaration(), mode)
{
    // The grids are taken before the tabs are cleared. Clearing a QTabWidget removes its pages
    // without deleting them, so both lists live on and move into the halves built below.
    DBGridEh2 = grid(Receivable);
    DBGridEh3 = grid(Payable);
    // The two grids stand one above the other, each with its own buttons, instead of on the template's tabs.
    PageControl1->clear();
    for (QWidget *unused : std::initializer_list<QWidget *> { PageControl1, SpBtAdd, SpBtDelete })
        unused->hide();
    // These four calls also create the boxes and buttons that the rest of the constructor uses, so
    // they have to run before the lookups are registered and the tab order is set.
    formLayout()->addWidget(titleBar());
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(sideHalf(Receivable), 1);
    formLayout()->addWidget(sideHalf(Payable), 1);
    BitBtn5 = plainButton(allocateCaption, this, u"BitBtn5"_s);
    BitBtn5->setAccessibleName(allocateCaption);
    formLayout()->addWidget(bottomBar({ BitBtn5 }));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Partner, BoxCompany, { Edit3 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    Lookups->setCustomerBoxes({ .debt = Edit6 });
    Lookups->setOffersNewCustomer(false);
    // A partner taken again, even the same one, starts both sides afresh.
    connect(Lookups, &WorkOrderLookup::taken, this, [this](HeadLookup kind) {
        if (kind == HeadLookup::Partner)
            clearLines();
    });
    // Lets eventFilter see Edit3 lose the focus, where it puts an unusable amount back to 0.
    Edit3->installEventFilter(this);
    connect(SpBCustomer1, &QToolButton::clicked, this, &OffsetForm::ChooseCompany);
    connect(BitBtn5, &QPushButton::clicked, this, &OffsetForm::AutoAllocate);
    chainTabOrder({ DateTimePicker1, BoxCompany, SpBCustomer1, Edit3, Edit9, BoxDepartment, BoxSalesman, Edit2,
        SpeedButton1, SpeedButton2, DBGridEh2, SpeedButton3, SpeedButton4, DBGridEh3, BitBtn5 });
    resize(980, 640);
    setMinimumSize(835, 500);
}

QWidget *OffsetForm::titleBar()
{
    // The three boxes are created together and kept as members, because clearHead and fillHead
    // write to them and headFields reads the date.
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    return billTitleBar(this, declaration().caption, stamp);
}

QWidget *OffsetForm::headPanel()
{
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    // The shared head boxes are copied into members before they are laid out. Edit3 is not among
    // them and is made separately, as 对冲金额 belongs to this bill.
    const PartnerHeadBoxes boxes = partnerHeadBoxes(this, panel);
    BoxCompany = boxes.company;
    SpBCustomer1 = boxes.picker;
    Edit6 = boxes.balance;
    Edit9 = boxes.voucher;
    BoxDepartment = boxes.department;
    BoxSalesman = boxes.salesman;
    Edit2 = boxes.remark;
    Edit3 = repairLineBox(this, u"Edit3"_s, u"对冲金额"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, requiredLabel(u"往来单位："_s, panel), boxes.companyRow);
    add(0, 1, new QLabel(u"往来余款："_s, panel), Edit6);
    add(0, 2, requiredLabel(u"对冲金额："_s, panel), Edit3);
    add(1, 0, new QLabel(u"凭证号码："_s, panel), Edit9);
    add(1, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(1, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(2, 0, new QLabel(u"备注："_s, panel), Edit2);
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

// One side: its caption with the settled total and its buttons, then its grid with its pop-up menu.
QWidget *OffsetForm::sideHalf(Side side)
{
    // The two sides differ in names, colour and the members they fill. Each choice below hangs on
    // this flag, so a change to one half reaches the other as well.
    const bool receivable = side == Receivable;
    auto *half = named(new QWidget(this), receivable ? u"Panel11"_s : u"Panel13"_s);
    auto *caption = named(new QLabel(half), receivable ? u"Panel7"_s : u"Panel14"_s);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, receivable ? QColor(Qt::darkGreen) : QColor(128, 0, 128));
    caption->setPalette(palette);
    const QString name = receivable ? u"应收明细"_s : u"应付明细"_s;
    auto *add = toolButton(u"新增"_s, half, receivable ? u"SpeedButton1"_s : u"SpeedButton3"_s);
    auto *remove = toolButton(u"删除"_s, half, receivable ? u"SpeedButton2"_s : u"SpeedButton4"_s);
    add->setAccessibleName(name + u"新增"_s);
    remove->setAccessibleName(name + u"删除"_s);
    auto *menu = named(new QMenu(this), receivable ? u"PopupMenu1"_s : u"PopupMenu2"_s);
    QAction *all = menu->addAction(u"全部删除"_s);
    all->setObjectName(receivable ? u"N4"_s : u"MenuItem1"_s);
    menu->addSeparator();
    QAction *detail = menu->addAction(u"业务明细"_s);
    detail->setObjectName(receivable ? u"N5"_s : u"MenuItem3"_s);
    ListView *lines = grid(side);
    popUpOver(lines, menu);
    // side is captured by value, because these handlers run long after this call and its parameter
    // are gone.
    connect(all, &QAction::triggered, this, [this, side] { deleteAllLines(side); });
    connect(detail, &QAction::triggered, this, [this, side] { showBusinessDetail(side); });
    connect(lines, &ListView::cellDoubleClicked, this, [this, side] { showBusinessDetail(side); });
    connect(add, &QToolButton::clicked, this, [this, side] { addClicked(side); });
    connect(remove, &QToolButton::clicked, this, [this, side] { deleteCurrentLine(side); });
    (receivable ? Panel7 : Panel14) = caption;
    (receivable ? SpeedButton1 : SpeedButton3) = add;
    (receivable ? SpeedButton2 : SpeedButton4) = remove;
    (receivable ? PopupMenu1 : PopupMenu2) = menu;
    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(caption);
    bar->addStretch();
    bar->addWidget(add);
    bar->addWidget(remove);
    layout->addLayout(bar);
    layout->addWidget(lines, 1);
    // A tab widget hides the pages that are not current, and a page taken out of it stays hidden,
    // so the list has to be shown explicitly.
    lines->show();
    return half;
}

int OffsetForm::CompanyId() const
{
    return Lookups->id(HeadLookup::Partner);
}

// Without a partner there is nothing to filter the open items by, so the picker is not opened and
// the focus goes to the partner box.
void OffsetForm::addClicked(Side side)
{
    if (CompanyId() == 0) {
        InfoBox(u"请先选择往来单位！"_s);
        BoxCompany->setFocus();
        return;
    }
    TForm_AC_Counteract_Select1 picker(this);
    // Both values have to be set before exec, since the picker builds its load condition from
    // them.
    picker.CompanyId = CompanyId();
    picker.BillType = side;
    picker.exec();
    // Confirmed is 0 when the dialog was cancelled or had no rows listed. The ticked rows are
    // copied out here, before the picker goes out of scope.
    if (picker.Confirmed == 1)
        AddItems(side, picker.tickedItems());
}

void OffsetForm::AddItems(Side side, const PickedRows &items)
{
    // The guard has to be a named object that lives through the loop. While appendingLines()
    // holds, linesChanged skips SumTotals; otherwise each of possibly thousands of added lines
    // would add up both grids again.
    const LineAppend appending(this);
    for (const QVariantMap &item : items) {
        QVariantMap line = openItemLine(item);
        // Marks the line with the side it was added to. The grids filter on this value, so it
        // decides in which of them the line appears when the bill is loaded again.
        line.insert(u"typeflag"_s, int(side));
        // Lines are matched on counteractid, so that one open item is not entered twice on a side.
        mergeLine(side, line, u"counteractid"_s);
    }
}

// Works on the source row, as the view may be sorted differently from the data. A missing
// selection or a refused question leaves the lines alone; after a deletion the totals are worked
// out again.
void OffsetForm::deleteCurrentLine(Side side)
{
    ListView *lines = sideGrid(side);
    const int row = lines->currentSourceRow();
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    lines->rows()->deleteLoggedRow(row);
    linesChanged();
}

void OffsetForm::showBusinessDetail(Side side)
{
    showLineSource(sideGrid(side), this);
}

// Covers the picker button; a partner taken through the lookup box is handled by the taken signal
// connected in the constructor. Both ways have to clear, or one bill could hold the items of two
// partners.
void OffsetForm::ChooseCompany()
{
    // A partner picked again, even the same one, starts both sides afresh.
    if (Lookups->pickPartner(HeadLookup::Partner, PickerKind::Customer, this))
        clearLines();
}

// 自动分配 settles the same amount on both sides: 对冲金额, but no more than either side has open (without 对冲金额,
// all that the smaller side has open); 清除分配 sets every amount and 对冲金额 back to 0. Amounts are exact decimals.
void OffsetForm::AutoAllocate()
{
    DataSetModel *receivable = DBGridEh2->rows();
    DataSetModel *payable = DBGridEh3->rows();
    // Read once up front, because the caption is swapped at the end and both branches need the
    // state from before.
    const bool allocating = BitBtn5->text() == allocateCaption;
    {
        const LineAppend changing(this);
        if (allocating) {
            const Money wanted = offsetAmount(Edit3);
            // Holds the limits that apply, the smallest of which wins. With 100 wanted, 80 open on
            // the receivable side and 120 on the payable side, both sides settle 80; with no
            // amount typed the result is also 80.
            QList<Money> bounds;
            if (wanted != Money())
                bounds << wanted;
            // A side without lines sets no limit, otherwise its total of 0 would stop the other
            // side from being allocated. checks refuses a bill with an empty side later on.
            if (receivable->rowCount() > 0)
                bounds << ReceivableOpenTotal;
            if (payable->rowCount() > 0)
                bounds << PayableOpenTotal;
            // Without lines on either side nothing is open to settle.
            const Money amount = receivable->rowCount() + payable->rowCount() == 0
                ? Money()
                : *std::min_element(bounds.cbegin(), bounds.cend());
            spread(receivable, amount);
            spread(payable, amount);
            // The box takes over the amount actually used, so a typed 100 that was cut to 80 now
            // reads 80, the figure checks will compare with.
            Edit3->setText(amount.toString());
        } else {
            for (DataSetModel *lines : { receivable, payable }) {
                // Clearing visits each line, unlike spread, which stops where the amount runs out.
                for (int row = 0; row < lines->rowCount(); ++row)
                    lines->setLoggedValues(row, { { u"amt"_s, QVariant::fromValue(Money()) } });
            }
            Edit3->setText(u"0"_s);
        }
    }
    BitBtn5->setText(allocating ? clearCaption : allocateCaption);
}

// Adds up both grids from scratch, so it does not matter which line changed or how; an empty grid
// gives 0. The open totals are the limits in AutoAllocate, the settled ones go into the captions
// and into checks.
void OffsetForm::SumTotals()
{
    const auto sum = [](const DataSetModel *lines, const QString &field) {
        Money total;
        for (int row = 0; row < lines->rowCount(); ++row)
            total += amountOf(lines->value(row, field));
        return total;
    };
    ReceivableOpenTotal = sum(DBGridEh2->rows(), u"by_shouldamt"_s);
    ReceivableSettleTotal = sum(DBGridEh2->rows(), u"amt"_s);
    PayableOpenTotal = sum(DBGridEh3->rows(), u"by_shouldamt"_s);
    PayableSettleTotal = sum(DBGridEh3->rows(), u"amt"_s);
    Panel7->setText(u"应收明细(合计结算：%1)"_s.arg(ReceivableSettleTotal.toString()));
    Panel14->setText(u"应付明细(合计结算：%1)"_s.arg(PayableSettleTotal.toString()));
}

void OffsetForm::linesChanged()
{
    // During a bulk change the totals would be worked out for each line, so they wait while lines
    // are being appended.
    if (!appendingLines())
        SumTotals();
}

void OffsetForm::cellEdited(int gridIndex, int row, int column)
{
    // The line is corrected before the base class handles the edit, so that what follows from it
    // sees the amount already held within what is open.
    keepLineWithinOpen(grid(gridIndex)->rows(), row);
    BillEntryForm::cellEdited(gridIndex, row, column);
}

QList<BillHeadField> OffsetForm::headFields() const
{
    // The id is taken when the list is built, whereas text reads its box when the value is asked
    // for. A list kept from an earlier call would therefore carry old ids next to current texts.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const auto text = [](const QLineEdit *box) { return [box] { return QVariant(box->text()); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const QLineEdit *amount = Edit3;
    using enum HeadValue;
    return {
        { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
        { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false },
        // The editor counts 对冲金额 as changed when its text is not the stored amount's (80.00 against 80).
        // Sent as the number the checks compared: a text that is none, or a negative number, as 0.
        { u"amt"_s, Number, [amount] { return QVariant(offsetAmount(amount).toString()); }, {}, true,
            [amount](const QVariant &loaded) { return amount->text() != amountOf(loaded).toString(); } },
        { u"companyid"_s, Id, id(CompanyId()), {}, false },
        { u"docno"_s, Text, text(Edit9) },
        { u"departmentid"_s, Id, id(Lookups->id(HeadLookup::Department)) },
        { u"salesmanid"_s, Id, id(Lookups->id(HeadLookup::Salesman)) },
        { u"remark"_s, Text, text(Edit2) },
    };
}

QList<BillCheck> OffsetForm::checks() const
{
    // An empty text means the check passed. The limit itself is allowed: 50 characters pass for
    // Edit9, 51 are refused.
    const auto longer = [](QLineEdit *box, int limit, const QString &refusal) {
        return BillCheck { [=] { return box->text().size() > limit ? refusal : QString(); }, box };
    };
    const auto noLines = [this](Side side, const QString &refusal) {
        return BillCheck { [=, this] { return sideGrid(side)->rows()->rowCount() == 0 ? refusal : QString(); },
            sideGrid(side) };
    };
    // 对冲金额 is read as a number before it is compared or sent, and compared exactly.
    const Money amount = offsetAmount(Edit3);
    const auto mismatch = [amount](const Money *total, const QString &refusal) {
        return BillCheck { [=] { return amount != *total ? refusal : QString(); }, nullptr };
    };
    // On each side the test for missing lines stands before the comparison, so an empty grid is
    // reported as such and not as a wrong amount. With 80 in the box, 80 settled as receivable and
    // 75 as payable, the last check refuses. In edit mode the partner check names no box, because
    // BoxCompany is disabled there.
    return {
        { [this] { return CompanyId() == 0 ? u"往来单位不能为空，请重新选择！"_s : QString(); },
            mode() == Mode::Entry ? static_cast<QWidget *>(BoxCompany) : nullptr },
        longer(Edit9, 50, u"凭证号码太长！"_s),
        longer(Edit2, 100, u"备注内容太长！"_s),
        noLines(Receivable, u"应收明细不能为空，请新增！"_s),
        mismatch(&ReceivableSettleTotal, u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s),
        noLines(Payable, u"应付明细不能为空，请新增！"_s),
        mismatch(&PayableSettleTotal, u"对冲金额与单据明细不符，请修改应付明细中的本次结算！"_s),
    };
}

void OffsetForm::clearHead()
{
    // An id of 0 stands for nothing chosen, which is what addClicked and the first check test for.
    for (const HeadLookup kind : { HeadLookup::Partner, HeadLookup::Department, HeadLookup::Salesman })
        Lookups->set(kind, 0, QString());
    Edit1->setText(CreateBillNo(declaration().numberKind));
    DateTimePicker1->setDate(QDate::currentDate());
    EditOP->setText(Session().OperatorName);
    Edit6->setText(u"0"_s);
    Edit3->setText(u"0"_s);
    Edit9->clear();
    Edit2->clear();
    // The button has to offer allocation again on a new bill, since its caption decides what the
    // next click does.
    BitBtn5->setText(allocateCaption);
    BoxCompany->setFocus();
}

void OffsetForm::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    // The first ten characters are the date part: "2024-05-17 08:30:00" is read as "2024-05-17".
    DateTimePicker1->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    Edit1->setText(headText(head, u"billcode"_s));
    EditOP->setText(headText(head, u"by_op"_s));
    Lookups->set(HeadLookup::Partner, id(u"companyid"_s), headText(head, u"by_company"_s));
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit6->setText(amountOf(head.value(0, u"by_balance"_s)).toString());
    // Written with the same conversion that headFields uses for its comparison, so a box nobody
    // touched counts as unchanged, whatever decimals the stored value carries.
    Edit3->setText(amountOf(head.value(0, u"amt"_s)).toString());
    Edit9->setText(headText(head, u"docno"_s));
    Edit2->setText(headText(head, u"remark"_s));
}

QWidget *OffsetForm::failureFocus() const
{
    return Edit3;
}

int OffsetForm::printCode() const
{
    return 407;
}

QWidget *OffsetForm::nextAfter(QObject *box) const
{
    // While one of the lookup lists is open, no next box is given, so the focus is not moved away
    // from the choice being made.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    const bool entry = mode() == Mode::Entry;
    // From the date the path runs through Edit1 and EditOP to BoxCompany on entry, but straight to
    // Edit3 when editing, where the partner cannot be changed.
    return nextInOrder(box,
        { { DateTimePicker1, Edit1 }, { Edit1, EditOP }, { EditOP, entry ? static_cast<QWidget *>(BoxCompany) : Edit3 },
            { Edit6, Edit3 }, { Edit3, Edit9 }, { Edit9, BoxDepartment }, { Edit2, BitBtn1 } });
}

// Left, 对冲金额 keeps a number of zero or more as typed; anything else reads 0.
bool OffsetForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::FocusOut) {
        // offsetAmount applies the same rule, so the value sent agrees even if the box never lost
        // the focus. Valid text is left as typed: "80.00" is not shortened to "80".
        const std::optional<Money> value = Money::parse(Edit3->text().trimmed());
        if (!value || *value < Money())
            Edit3->setText(u"0"_s);
    }
    // The event is passed on after the correction, because the box still has to process its own
    // loss of focus.
    return BillEntryForm::eventFilter(watched, event);
}

TForm_AC_Income::TForm_AC_Income(QWidget *owner) : OffsetForm(owner, Mode::Entry) { }

TForm_AC_Income_Edit1::TForm_AC_Income_Edit1(QWidget *owner) : OffsetForm(owner, Mode::Edit)
{
    // The partner of a saved bill stays fixed. Locking the box and hiding the picker closes both
    // ways by which a new partner would empty the grids.
    BoxCompany->setEnabled(false);
    SpBCustomer1->hide();
}

void TForm_AC_Income_Edit1::showEvent(QShowEvent *event)
{
    OffsetForm::showEvent(event);
    // Copied after the base class has run, so that allocation follows whatever state the save
    // button has been given by then.
    BitBtn5->setEnabled(BitBtn1->isEnabled());
    Edit3->setFocus();
    // Puts the cursor behind the amount without selecting it, so typing adds to the figure instead
    // of replacing it.
    Edit3->end(false);
}
