/*
 * Edits a price adjustment bill, where each line links an old cost, a ratio, a new cost and the
 * resulting gain or loss on the stock. Lines change in three ways: goods are picked, a cell is
 * edited, or the ratio box in the head is changed. All three end in applyLineRule(), which derives
 * the missing value and then the amount. The bill's declaration, head fields and checks are handed
 * to the base form. The ratio box must hold a non-negative number before lines are added or the
 * bill is saved, and Edit8Exit() sees to that.
 */
#include "stock/St_adjust.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/EditableCellPainter.h"
#include "stock/St_storebill.h"
#include "stock/StockBillParts.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions in adjustColumns(), counted from 0: disc is 6, newprice 7 and remark 9. Inserting or
// moving a column there means changing these too, or the wrong cells are painted and recalculated.
enum AdjustColumn { AdjustRatioColumn = 6, AdjustNewCostColumn = 7, AdjustRemarkColumn = 9 };

bool adjustChangeable(int column)
{
    return column == AdjustRatioColumn || column == AdjustNewCostColumn || column == AdjustRemarkColumn;
}

QList<ListColumn> adjustColumns()
{
    return { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        ListColumn::number(u"帐面数量"_s, u"accqty"_s, 80), ListColumn::number(u"调前单价"_s, u"oldprice"_s, 80),
        ListColumn::number(u"调价比率"_s, u"disc"_s, 65, true),
        ListColumn::number(u"调后单价"_s, u"newprice"_s, 80, true), ListColumn::number(u"盈亏金额"_s, u"plamt"_s, 80),
        ListColumn::edited(u"备注"_s, u"remark"_s, 150, ListColumn::Editor::Text) };
}

BillEntryDeclaration adjustDeclaration()
{
    return { .objectName = u"Form_ST_Adjust"_s,
        .editObjectName = u"Form_ST_Adjust_Edit1"_s,
        .caption = u"调价开单"_s,
        .module = 2,
        .flag = 5,
        .keyField = u"adjustid"_s,
        .headView = u"v_st_adjust"_s,
        .numberKind = 26,
        .rightsRow = u"19009"_s,
        .grids = { { u"DBGridEh2"_s, u"调价明细"_s, u"v_st_adjustdetail"_s, u"adjustdetailid"_s, u"goodsid"_s,
            adjustColumns(), emptyAdjustLines } },
        .merge = MergeRule::KeepFirst };
}

// The ratio box's number; nothing for a text that is no number.
std::optional<Money> typedRatio(const QLineEdit *box)
{
    return Money::parse(box->text());
}

QVariant money(Money value)
{
    return QVariant::fromValue(value);
}
} // namespace

// An old cost of 10 and a new cost of 12 give 1.2. An old cost of zero has no ratio and gives 0,
// as does a division that fails.
Money adjustRatio(Money newCost, Money oldCost)
{
    if (oldCost == Money())
        return Money();
    return newCost.dividedBy(oldCost).value_or(Money());
}

// Defines the line fields for a bill that has no stored lines yet. It must cover the displayed
// columns as well as the ids that are not shown, such as goodsid, by which AddGoods() finds a
// line.
DataSet emptyAdjustLines()
{
    using enum DataSet::FieldType;
    DataSet rows;
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"adjustdetailid", Int },
            { u"adjustid", Int }, { u"goodsid", Int }, { u"accqty", Decimal }, { u"oldprice", Decimal },
            { u"disc", Decimal }, { u"newprice", Decimal }, { u"plamt", Decimal }, { u"remark", Text },
            { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_Adjust::TForm_ST_Adjust(QWidget *owner) : TForm_ST_Adjust(owner, Mode::Entry) { }

TForm_ST_Adjust::TForm_ST_Adjust(QWidget *owner, Mode mode) : BillEntryForm(owner, adjustDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    DBGridEh2->setCellPainter(
        new EditableCellPainter(DBGridEh2, adjustChangeable, [](int column) { return !adjustChangeable(column); }));
    DataSetModel *rows = DBGridEh2->rows();
    // Nothing is refused here: the check notes the cell's value before the edit, and cellEdited()
    // compares it with the new one.
    rows->setEditCheck([this, rows](int row, int column, const QVariant &value) {
        m_editedFrom = rows->value(row, column);
        return value;
    });
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    formLayout()->addWidget(billTitleBar(this, u"调价开单"_s, stamp, {}, true));
    // headPanel() creates the ratio, department, salesman and remark boxes, so it has to run
    // before the lookups and the signal connections below use them.
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(gridsArea(), 1);
    formLayout()->addWidget(bottomBar({}));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    PopupMenu2 = deleteAllMenu(this, &N4);
    connect(N4, &QAction::triggered, this, &TForm_ST_Adjust::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_ST_Adjust::addClicked);
    connect(Edit8, &QLineEdit::textChanged, this, &TForm_ST_Adjust::Edit8Change);
    // A button reached by its accelerator leaves the focus in the ratio box: its exit rule runs first all the same,
    // so that only a non-negative number is saved.
    for (QPushButton *button : { BitBtn1, BitBtn2 })
        connect(button, &QPushButton::pressed, this, &TForm_ST_Adjust::Edit8Exit);
    resize(827, 473);
    // The minimum is larger than the size set before it, so the form grows to 835 by 500.
    setMinimumSize(835, 500);
}

QWidget *TForm_ST_Adjust::headPanel()
{
    Edit8 = repairLineBox(this, u"Edit8"_s, u"调价比率"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"调价比率："_s, panel), Edit8);
    add(0, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(0, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(0, 3, new QLabel(u"备注："_s, panel), Edit2);
    for (QWidget *box : std::initializer_list<QWidget *> { Edit8, BoxDepartment, BoxSalesman, Edit2 })
        box->setFixedWidth(125);
    add.layout()->setColumnStretch(8, 1);
    chainTabOrder({ Edit8, BoxDepartment, BoxSalesman, Edit2 });
    return panel;
}

int TForm_ST_Adjust::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_Adjust::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

void TForm_ST_Adjust::DeleteAllLines()
{
    deleteAllLines(0);
}

// The ratio of new lines is the box's: a text that is no number is first made "1", as leaving the box does.
void TForm_ST_Adjust::addClicked()
{
    Edit8Exit();
    if (const std::optional<PickedRows> chosen = pick(PickerKind::CostGoods, this))
        AddGoods(*chosen);
}

void TForm_ST_Adjust::AddGoods(const PickedRows &chosen)
{
    // AddGoods() can also be called without addClicked(), so a text that is no number counts as 1
    // here too.
    const Money ratio = typedRatio(Edit8).value_or(Money::fromInt(1));
    const LineAppend appending(this);
    DataSetModel *rows = DBGridEh2->rows();
    for (const QVariantMap &picked : chosen) {
        const Money stock = amountOf(picked.value(u"stock"_s));
        // Goods without a positive stock get no line, as there is no quantity to revalue.
        if (stock <= Money())
            continue;
        int row = 0;
        while (row < rows->rowCount() && rows->value(row, u"goodsid"_s).toInt() != picked.value(u"goodsid"_s).toInt())
            ++row;
        // Goods already listed keep their old cost, ratio and new cost; only the quantity is
        // refreshed and the amount follows. With costs 10 and 12, a quantity going from 5 to 8
        // moves the amount from 10 to 16. Goods picked twice at once also end here the second
        // time.
        if (row < rows->rowCount()) {
            rows->setLoggedValues(row, { { u"accqty"_s, money(stock) } });
            applyLineRule(row, Changed::Nothing);
            continue;
        }
        DBGridEh2->appendLogged({ { u"goodsid"_s, picked.value(u"goodsid"_s) },
            { u"by_goodsno"_s, picked.value(u"tablecode"_s) }, { u"by_goodsname"_s, picked.value(u"name"_s) },
            { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) }, { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) },
            { u"accqty"_s, money(stock) }, { u"oldprice"_s, money(amountOf(picked.value(u"price"_s))) },
            { u"disc"_s, money(ratio) }, { u"remark"_s, picked.value(u"remark"_s) } });
        // The new line was appended without newprice and plamt, which are worked out here: cost
        // 10, ratio 1.2 and stock 5 give a new cost of 12 and an amount of 10.
        applyLineRule(rows->rowCount() - 1, Changed::Ratio);
    }
}

// Derives one side from the side that changed, so the typed value itself is not overwritten. With
// Changed::Nothing both sides stay and only the amount is worked out again.
void TForm_ST_Adjust::applyLineRule(int row, Changed changed)
{
    DataSetModel *rows = DBGridEh2->rows();
    const Money oldCost = amountOf(rows->value(row, u"oldprice"_s));
    if (changed == Changed::Ratio)
        rows->storeEdit(row, u"newprice"_s, money(oldCost * amountOf(rows->value(row, u"disc"_s))));
    // A new cost of 9 against an old cost of 10 gives the ratio 0.9; with an old cost of zero the
    // ratio becomes 0 and the typed cost stays.
    if (changed == Changed::NewCost)
        rows->storeEdit(row, u"disc"_s, money(adjustRatio(amountOf(rows->value(row, u"newprice"_s)), oldCost)));
    // Read only now, because the ratio branch may just have stored it. New cost 9, old cost 10 and
    // quantity 5 give an amount of -5.
    const Money newCost = amountOf(rows->value(row, u"newprice"_s));
    rows->storeEdit(row, u"plamt"_s, money((newCost - oldCost) * amountOf(rows->value(row, u"accqty"_s))));
}

void TForm_ST_Adjust::cellEdited(int gridIndex, int row, int column)
{
    // A remark emptied is cleared: saved as null.
    if (column == AdjustRemarkColumn && lineRows(gridIndex)->value(row, column).toString().isEmpty())
        lineRows(gridIndex)->storeEdit(row, u"remark"_s, QVariant());
    // A value typed again as it was changes no price.
    const bool changed = amountOf(m_editedFrom) != amountOf(lineRows(gridIndex)->value(row, column));
    if (column == AdjustRatioColumn || column == AdjustNewCostColumn) {
        // Even an unchanged value passes through the rule, which then refreshes only the amount.
        // Deriving again could alter the other side where the stored ratio is a rounded one.
        applyLineRule(row,
            !changed                          ? Changed::Nothing
                : column == AdjustRatioColumn ? Changed::Ratio
                                              : Changed::NewCost);
    }
    // The base form comes last, so it sees the line with its derived values in place.
    BillEntryForm::cellEdited(gridIndex, row, column);
}

// Runs on each change of the text, so the lines follow while the user types. A text that is no
// number yet leaves them as they are.
void TForm_ST_Adjust::Edit8Change()
{
    DataSetModel *rows = DBGridEh2->rows();
    const std::optional<Money> typed = typedRatio(Edit8);
    if (rows->rowCount() == 0 || !typed)
        return;
    // A negative ratio reaches the lines as 1, the value Edit8Exit() will put in the box.
    const Money ratio = *typed < Money() ? Money::fromInt(1) : *typed;
    const LineAppend appending(this);
    for (int row = 0; row < rows->rowCount(); ++row) {
        // Must be compared before the ratio is stored. A line that already has this ratio keeps
        // its new cost, which may have been typed by hand.
        const bool changed = amountOf(rows->value(row, u"disc"_s)) != ratio;
        rows->storeEdit(row, u"disc"_s, money(ratio));
        applyLineRule(row, changed ? Changed::Ratio : Changed::Nothing);
    }
}

void TForm_ST_Adjust::Edit8Exit()
{
    const std::optional<Money> typed = typedRatio(Edit8);
    // Setting the text fires textChanged, so Edit8Change() gives the ratio 1 to existing lines as
    // well. Zero is accepted and stays.
    if (!typed || *typed < Money())
        Edit8->setText(u"1"_s);
}

bool TForm_ST_Adjust::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box for another control, not the window losing the focus to a message or another window.
    if (watched == Edit8 && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        Edit8Exit();
    // The event is passed on in any case, so the box still handles its own loss of focus.
    return BillEntryForm::eventFilter(watched, event);
}

QList<BillHeadField> TForm_ST_Adjust::headFields() const
{
    // The id is copied when the list is built, while the date and the ratio are read when their
    // functions are called. The list must therefore be built after the lookups are final.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const QLineEdit *ratio = Edit8;
    using enum HeadValue;
    const BillHeadField salesman { u"salesmanid"_s, Id, id(SalesmanId()) };
    const BillHeadField department { u"departmentid"_s, Id, id(DepartmentId()) };
    // The last function reports an empty ratio, and blanks alone count as empty.
    const BillHeadField disc { u"disc"_s, Number, [ratio] { return QVariant(ratio->text()); },
        [ratio] { return ratio->text().trimmed().isEmpty(); } };
    const BillHeadField remark = remarkField(Edit2);
    // A new bill sends the ratio before the salesman and the department; a change sends the people first and the
    // ratio last.
    if (mode() == Mode::Entry)
        return { { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } },
            { u"opid"_s, Code, id(Session().CurrentStaffId), {}, false }, disc, salesman, department, remark };
    return { { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } }, department, salesman, remark,
        disc };
}

QList<BillCheck> TForm_ST_Adjust::checks() const
{
    return remarkAndLinesChecks(Edit2, DBGridEh2);
}

void TForm_ST_Adjust::clearHead()
{
    Lookups->set(HeadLookup::Department, 0, QString());
    Lookups->set(HeadLookup::Salesman, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    Edit2->clear();
    Edit8->setText(u"1"_s);
    Edit8->setFocus();
    // Puts the cursor behind the "1" without selecting it.
    Edit8->end(false);
}

// The ratio box takes the head's ratio without giving it to the lines: they show what was stored.
void TForm_ST_Adjust::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    {
        // Without the blocker setText() would run Edit8Change(), which would overwrite line ratios
        // that differ from the head's: a line stored with 1.2 under a head ratio of 1 would lose
        // its new cost. The block ends with the scope, so later typing reaches the lines again.
        const QSignalBlocker quiet(Edit8);
        Edit8->setText(amountOf(head.value(0, u"disc"_s)).toString());
    }
    Edit8->setFocus();
    Edit8->end(false);
}

QWidget *TForm_ST_Adjust::failureFocus() const
{
    return Edit8;
}

QWidget *TForm_ST_Adjust::nextAfter(QObject *box) const
{
    // While a lookup list is open no next box is named, so the focus is not moved away from the
    // choice being made.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The order runs from the date through the stamp and head boxes to the remark and ends at
    // BitBtn1. A new head box needs an entry here as well as in chainTabOrder().
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, Edit8 }, { Edit8, BoxDepartment }, { BoxDepartment, BoxSalesman }, { BoxSalesman, Edit2 },
        { Edit2, BitBtn1 } };
    return nextInOrder(box, order);
}
