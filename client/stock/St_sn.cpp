/*
 * Records serial numbers against one line of an in/out bill, in two lists told apart by typeflag.
 * The line comes first: SpeedButton2Click hands it to TakeLine, which fills the goods boxes and
 * sets ReferBillId, GoodsId and ReferBillType. For a stock-in, numbers are then typed or scanned
 * into Edit6; for a stock-out they are picked through SpeedButton1Click and TakeNumbers. Both ways
 * add to the list on the open tab. checks() refuses a bill without a reference or without a
 * number, and headFields() supplies the head values.
 */
#include "stock/St_sn.h"

#include "FormParts.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "stock/St_storebill.h"
#include "stock/StockBillParts.h"
#include "templates/BillTitle.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The index of 入库 in BoxBillType, which is also the data of that item.
constexpr int stockInBill = 0;
// Counted as QString::size() does, in UTF-16 units.
constexpr int longestNumber = 100;

QList<ListColumn> serialColumns()
{
    return { { u"序列号"_s, u"sn"_s, 200, Qt::AlignCenter } };
}

// Both grids read the same view with the same key; only the typeflag condition separates them. The
// list number 0 or 1 is at once the grid index, the tab index and the typeflag written to new
// rows, so the three must stay in step.
BillLineGrid serialList(int list)
{
    return { list == 0 ? u"DBGridEh2"_s : u"DBGridEh3"_s, list == 0 ? u"序列号1"_s : u"序列号2"_s, u"v_st_sndetail"_s,
        u"sndetailid"_s, u"sn"_s, serialColumns(), emptySerialNumbers, u"typeflag="_s + QString::number(list) };
}

// With MergeRule::Append each number gets a line of its own. Repeats are therefore caught by the
// form itself: holdsNumber for typed numbers, holdsSource for picked ones.
BillEntryDeclaration serialDeclaration()
{
    return { .objectName = u"Form_ST_SN"_s,
        .editObjectName = u"Form_ST_SN_Edit1"_s,
        .caption = u"序列号录入"_s,
        .module = 2,
        .flag = 9,
        .keyField = u"snid"_s,
        .headView = u"v_st_sn"_s,
        .numberKind = 36,
        .rightsRow = u"19017"_s,
        .grids = { serialList(0), serialList(1) },
        .merge = MergeRule::Append,
        .oneLineTable = true };
}

// A typed or scanned number without the blanks and control characters around it.
QString bareNumber(const QString &typed)
{
    // isSpace() covers blanks, tabs and line breaks; the category test adds the other control
    // characters.
    const auto loose = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && loose(typed.at(first)))
        ++first;
    // Two blanks, "AB 12" and a tab make 8 characters: first stops at 2 and last at 7, so mid(2,
    // 5) keeps "AB 12" with its inner blank. Text of blanks alone ends with last equal to first
    // and gives an empty string.
    while (last > first && loose(typed.at(last - 1)))
        --last;
    return typed.mid(first, last - first);
}

// Upper and lower case count as the same number: "ab1" is found when "AB1" is in the list.
bool holdsNumber(const DataSetModel *rows, const QString &number)
{
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"sn"_s).toString().compare(number, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Compares the id of the stock row a number was picked from, not its text. Typed rows are added
// without such an id.
bool holdsSource(const DataSetModel *rows, int source)
{
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->value(row, u"referbillid"_s).toInt() == source)
            return true;
    }
    return false;
}
} // namespace

DataSet emptySerialNumbers()
{
    using enum DataSet::FieldType;
    // An empty table whose field names are used by both grids and by the rows added below.
    // referbilltype is 0 for a typed number and 1 for a picked one, whose source row is then in
    // referbillid.
    DataSet rows;
    for (const auto &[name, type] : std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> {
             { u"sndetailid", Int }, { u"snid", Int }, { u"sn", Text }, { u"typeflag", Int }, { u"referbilltype", Int },
             { u"referbillid", Int }, { u"remark", Text }, { u"by_typeflag", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

TForm_ST_SN::TForm_ST_SN(QWidget *owner) : TForm_ST_SN(owner, Mode::Entry) { }

TForm_ST_SN::TForm_ST_SN(QWidget *owner, Mode mode) : BillEntryForm(owner, serialDeclaration(), mode)
{
    DBGridEh2 = grid(0);
    DBGridEh3 = grid(1);
    for (ListView *list : { DBGridEh2, DBGridEh3 }) {
        // Rows count from 0, so the second, fourth and later even rows are tinted; an empty
        // QVariant sets no colour.
        list->setRowColour(
            [](int, int sourceRow) { return sourceRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant(); });
    }
    const BillStamp stamp = billStamp(this);
    DateTimePicker1 = stamp.date;
    Edit1 = stamp.code;
    EditOP = stamp.op;
    // The template's add button serves here to pick numbers for a stock-out; a stock-in sends the
    // user to the input box instead.
    SpeedButton1 = SpBtAdd;
    SpeedButton1->setText(u"引用出库序列号"_s);
    SpeedButton1->setAccessibleName(u"引用出库序列号"_s);
    SpeedButton3 = SpBtDelete;
    CheckBox1->setVisible(false);
    formLayout()->addWidget(billTitleBar(this, u"序列号录入"_s, stamp, {}, true));
    // headPanel() has to come before inputRow(), which puts the head boxes into the tab order, and
    // before the lookups, which need the department and salesman boxes.
    formLayout()->addWidget(headPanel());
    formLayout()->addWidget(inputRow());
    formLayout()->addWidget(gridsArea(), 1);
    LB_Qty1 = totalsLabel(this, u"LB_Qty1"_s);
    LB_Qty2 = totalsLabel(this, u"LB_Qty2"_s);
    formLayout()->addWidget(bottomBar({ LB_Qty1, LB_Qty2 }));
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    // A stored bill keeps its type, so the box is open for a new entry only.
    BoxBillType->setEnabled(mode == Mode::Entry);
    // Another type names another kind of line: the reference and both lists go; department, salesman and remark stay.
    if (mode == Mode::Entry) {
        connect(BoxBillType, &QComboBox::currentIndexChanged, this, [this] {
            clearReference();
            clearLines();
        });
    }
    PopupMenu2 = deleteAllMenu(this, &N4);
    connect(N4, &QAction::triggered, this, &TForm_ST_SN::DeleteAllLines);
    popUpOver(DBGridEh2, PopupMenu2);
    popUpOver(DBGridEh3, PopupMenu2);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_ST_SN::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_ST_SN::SpeedButton2Click);
    connect(Edit6, &QLineEdit::returnPressed, this, &TForm_ST_SN::Edit6Enter);
    resize(827, 560);
    setMinimumSize(835, 500);
}

QWidget *TForm_ST_SN::headPanel()
{
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    // The data equal the index, so fillHead can set the index from the stored type and
    // SpeedButton2Click can pass the index on as the picker's mode.
    BoxBillType->addItem(u"入库"_s, 0);
    BoxBillType->addItem(u"出库"_s, 1);
    Edit8 = repairLineBox(this, u"Edit8"_s, u"引用单号"_s);
    SpeedButton2 = toolButton(u"..."_s, this, u"SpeedButton2"_s);
    SpeedButton2->setToolTip(u"选择引用单据"_s);
    SpeedButton2->setAccessibleName(u"选择引用单据"_s);
    Edit3 = repairLineBox(this, u"Edit3"_s, u"产品编号"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"产品名称"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"规格型号"_s);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"单位"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"数量"_s);
    // Filled from the chosen line or the stored bill only, so that what they show cannot drift
    // from ReferBillId and GoodsId by typing.
    for (QLineEdit *box : { Edit8, Edit3, Edit4, Edit7, Edit5, Edit9 })
        setReadOnlyBox(box);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    auto *panel = named(new QWidget(this), u"Panel6"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    // The number and its button share one cell of the head grid, so they are wrapped in a widget
    // with its own row layout.
    auto *reference = new QWidget(panel);
    auto *referenceRow = new QHBoxLayout(reference);
    referenceRow->setContentsMargins(0, 0, 0, 0);
    referenceRow->addWidget(Edit8, 1);
    referenceRow->addWidget(SpeedButton2);
    auto *qtyLabel = new QLabel(u"数量："_s, panel);
    QPalette red = qtyLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    qtyLabel->setPalette(red);
    add(0, 0, new QLabel(u"单据类型："_s, panel), BoxBillType);
    add(0, 1, requiredLabel(u"引用单号："_s, panel), reference);
    add(0, 2, new QLabel(u"产品编号："_s, panel), Edit3);
    add(1, 0, new QLabel(u"产品名称："_s, panel), Edit4);
    add(1, 1, new QLabel(u"规格型号："_s, panel), Edit7);
    add(1, 2, new QLabel(u"单位："_s, panel), Edit5);
    add(2, 0, qtyLabel, Edit9);
    add(2, 1, new QLabel(u"业务部门："_s, panel), BoxDepartment);
    add(2, 2, new QLabel(u"业务员："_s, panel), BoxSalesman);
    add(3, 0, new QLabel(u"备注："_s, panel), Edit2, 5);
    for (int column : { 1, 3, 5 })
        add.layout()->setColumnStretch(column, 1);
    return panel;
}

QWidget *TForm_ST_SN::inputRow()
{
    auto *row = named(new QWidget(this), u"Panel10"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"新增入库序列号"_s);
    Edit6->setToolTip(u"手工/扫描输入序列号"_s);
    auto *caption = new QLabel(u"新增入库序列号："_s, row);
    caption->setBuddy(Edit6);
    auto *hint = new QLabel(u"提示：回车后自动添加到序列号列表中"_s, row);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    hint->setPalette(grey);
    layout->addWidget(caption);
    layout->addWidget(Edit6, 1);
    layout->addWidget(hint);
    // The order of the head boxes is set here and not in headPanel() because Edit6, its last stop,
    // does not exist before this method.
    chainTabOrder({ BoxBillType, Edit8, SpeedButton2, BoxDepartment, BoxSalesman, Edit2, Edit6 });
    return row;
}

int TForm_ST_SN::DepartmentId() const
{
    return Lookups->id(HeadLookup::Department);
}

int TForm_ST_SN::SalesmanId() const
{
    return Lookups->id(HeadLookup::Salesman);
}

int TForm_ST_SN::activeList() const
{
    // The tab index doubles as the list number and as the typeflag of new rows.
    return PageControl1->currentIndex();
}

void TForm_ST_SN::clearReference()
{
    // An id of 0 means that no line is chosen; Edit6Enter, SpeedButton1Click and checks() all test
    // ReferBillId for it.
    GoodsId = 0;
    ReferBillId = 0;
    ReferBillType = 0;
    for (QLineEdit *box : { Edit8, Edit3, Edit4, Edit7, Edit5 })
        box->clear();
    // Shows 0 instead of a blank, since this text is sent as the bill's quantity.
    Edit9->setText(u"0"_s);
}

void TForm_ST_SN::SpeedButton2Click()
{
    // The type index becomes the picker's BillTypeFilter: 0 offers stock-in lines, 1 stock-out
    // lines.
    const std::optional<PickedRows> chosen
        = pick(PickerKind::InoutLines, this, { .mode = BoxBillType->currentIndex() });
    // A cancelled or empty choice keeps the reference chosen before. The picker hands over one row
    // at a time, so the first is the whole choice.
    if (chosen && !chosen->isEmpty())
        TakeLine(chosen->first());
}

// The lists stay: only the line and its goods change, and the line's remark replaces the typed one.
void TForm_ST_SN::TakeLine(const QVariantMap &line)
{
    // A field that the row does not have reads as empty text, and toInt() turns that into 0, the
    // value for no reference.
    const auto text = [&line](const char16_t *field) { return line.value(QString::fromUtf16(field)).toString(); };
    Edit8->setText(text(u"billcode"));
    ReferBillId = text(u"inoutdetailid").toInt();
    GoodsId = text(u"goodsid").toInt();
    Edit3->setText(text(u"by_goodsno"));
    Edit4->setText(text(u"by_goodsname"));
    Edit7->setText(text(u"by_goodsmodal"));
    Edit5->setText(text(u"by_goodsunit"));
    Edit9->setText(text(u"qty"));
    Edit2->setText(text(u"remark"));
    ReferBillType = text(u"by_referbilltype").toInt();
    // The input box takes the focus so that scanning can start at once.
    Edit6->setFocus();
}

void TForm_ST_SN::Edit6Enter()
{
    // Numbers leaving the stock have to be picked from those already recorded, so typing is open
    // to a stock-in only.
    if (BoxBillType->currentIndex() != stockInBill) {
        InfoBox(u"请直接选择出库序列号！"_s);
        return;
    }
    // Numbers belong to a bill line, so one must be chosen before the first is added.
    if (ReferBillId == 0) {
        InfoBox(u"请先选择引用单据！"_s);
        Edit8->setFocus();
        return;
    }
    // The limit counts what was typed, blanks included.
    if (Edit6->text().size() > longestNumber) {
        InfoBox(u"序列号太长，请重新填写！"_s);
        Edit6->setFocus();
        return;
    }
    const QString number = bareNumber(Edit6->text());
    // Enter on a blank box is no error: the box is emptied without a message.
    if (number.isEmpty()) {
        Edit6->clear();
        return;
    }
    const int list = activeList();
    // Both lists are searched, so a typed number is refused if it already stands on either tab.
    // The text stays in the box for correction.
    if (holdsNumber(DBGridEh2->rows(), number) || holdsNumber(DBGridEh3->rows(), number)) {
        InfoBox((list == 0 ? u"序列号1："_s : u"序列号2："_s) + number + u"，重复！\r\n"_s);
        return;
    }
    {
        // The inner braces end the guard right after the row is added, before the box is made
        // ready for the next scan.
        const LineAppend appending(this);
        // A referbilltype of 0 marks a number entered by hand; it has no source row, so
        // referbillid is not set.
        grid(list)->appendLogged({ { u"sn"_s, number }, { u"typeflag"_s, list }, { u"referbilltype"_s, 0 } });
    }
    Edit6->clear();
    Edit6->setFocus();
}

void TForm_ST_SN::SpeedButton1Click()
{
    // The order of the two tests matters: a stock-in with a line is sent to the input box, and any
    // bill without a line is asked for one. Only a stock-out with a line reaches the picker.
    if (BoxBillType->currentIndex() == stockInBill && ReferBillId != 0) {
        InfoBox(u"请直接在序列号输入框中输入或扫描！"_s);
        Edit6->setFocus();
        return;
    }
    if (ReferBillId == 0) {
        InfoBox(u"请先选择引用单据！"_s);
        Edit8->setFocus();
        return;
    }
    // GoodsId is set together with ReferBillId in TakeLine and fillHead, so the test above also
    // stands for the goods the picker is given.
    if (const std::optional<PickedRows> chosen
        = pick(PickerKind::SerialNumbers, this, { .mode = activeList(), .goodsId = GoodsId }))
        TakeNumbers(*chosen);
}

// A number already taken from the same stock row into the active list is not taken twice.
void TForm_ST_SN::TakeNumbers(const PickedRows &chosen)
{
    const int list = activeList();
    const LineAppend appending(this);
    for (const QVariantMap &picked : chosen) {
        // The id of the picked stock row is stored as referbillid below, which is the field
        // holdsSource compares on the next pick.
        const int source = picked.value(u"sndetailid"_s).toInt();
        if (holdsSource(lineRows(list), source))
            continue;
        grid(list)->appendLogged({ { u"sn"_s, picked.value(u"sn"_s).toString() }, { u"typeflag"_s, list },
            { u"referbilltype"_s, 1 }, { u"referbillid"_s, source } });
    }
}

void TForm_ST_SN::DeleteAllLines()
{
    // Both grids share one menu, so the open tab decides which list is emptied; the other keeps
    // its numbers.
    deleteAllLines(activeList());
}

void TForm_ST_SN::linesChanged()
{
    // Counts come from the rows themselves, so they are right after adding as well as after
    // deleting.
    LB_Qty1->setText(u"序列号1数量："_s + QString::number(DBGridEh2->rows()->rowCount()));
    LB_Qty2->setText(u"序列号2数量："_s + QString::number(DBGridEh3->rows()->rowCount()));
}

QList<BillHeadField> TForm_ST_SN::headFields() const
{
    // id() copies the number at the time of the call, while the boxes are captured by pointer and
    // read when a field is evaluated. A list built before TakeLine would thus carry the old
    // reference ids next to the new quantity, so it must be built anew for a save.
    const auto id = [](int value) { return [value] { return QVariant(value); }; };
    const QDateEdit *billDate = DateTimePicker1;
    const QComboBox *billType = BoxBillType;
    const QLineEdit *qty = Edit9;
    const QLineEdit *referCode = Edit8;
    const QLineEdit *remark = Edit2;
    using enum HeadValue;
    const BillHeadField date { u"billdate"_s, Date, [billDate] { return QVariant(billDate->date()); } };
    const BillHeadField quantity { u"qty"_s, Number, [qty] { return QVariant(qty->text()); } };
    const BillHeadField referType { u"referbilltype"_s, Code, id(ReferBillType) };
    const BillHeadField referId { u"referbillid"_s, Code, id(ReferBillId) };
    const BillHeadField goods { u"goodsid"_s, Code, id(GoodsId) };
    const BillHeadField department { u"departmentid"_s, Id, id(DepartmentId()) };
    const BillHeadField salesman { u"salesmanid"_s, Id, id(SalesmanId()) };
    const BillHeadField note { u"remark"_s, Text, [remark] { return QVariant(remark->text()); } };
    // The server keeps the reference's code itself: a change never sends it, nor the type, which stays.
    if (mode() == Mode::Edit)
        return { date, referType, referId, goods, quantity, department, salesman, note };
    // A new bill sends four fields more than a change: the staff member who enters it, the code of
    // the reference, and the type, next to the shared ones.
    return { date, quantity, { u"opid"_s, Code, id(Session().CurrentStaffId) }, referType, referId, goods,
        { u"referbillcode"_s, Text, [referCode] { return QVariant(referCode->text()); } },
        { u"billtype"_s, Code, [billType] { return billType->currentData(); } }, department, salesman, note };
}

QList<BillCheck> TForm_ST_SN::checks() const
{
    QLineEdit *remark = Edit2;
    // Each entry pairs a test with the box it concerns; an empty text means that the test is
    // passed. The last one has no box, since it is about the lists.
    return {
        { [this] { return ReferBillId == 0 ? u"请先选择引用单据！"_s : QString(); }, Edit8 },
        { [remark] { return remark->text().size() > 100 ? u"备注太长！"_s : QString(); }, remark },
        { [this] {
             // The rows of both lists are added up, so one number on either tab is enough.
             return DBGridEh2->rows()->rowCount() + DBGridEh3->rows()->rowCount() == 0 ? u"序列号不能为空，请新增！"_s
                                                                                       : QString();
         },
            nullptr },
    };
}

void TForm_ST_SN::clearHead()
{
    BoxBillType->setCurrentIndex(0);
    // Needed even though a change of type clears the reference on a new entry: setting index 0
    // when it is already 0 emits no signal, and the old line would stay.
    clearReference();
    Lookups->set(HeadLookup::Department, 0, QString());
    Lookups->set(HeadLookup::Salesman, 0, QString());
    startStamp({ DateTimePicker1, Edit1, EditOP }, declaration().numberKind);
    Edit2->clear();
    // Back to the first tab, so that the numbers of the next bill go into list 0.
    PageControl1->setCurrentIndex(0);
    BoxBillType->setFocus();
}

void TForm_ST_SN::fillHead(const DataSet &head)
{
    const auto id = [&head](const QString &field) { return head.value(0, field).toInt(); };
    showStamp({ DateTimePicker1, Edit1, EditOP }, head);
    // The editor has no handler on the type box, so setting the index here clears neither the
    // reference nor the lists.
    BoxBillType->setCurrentIndex(id(u"billtype"_s));
    Edit8->setText(headText(head, u"referbillcode"_s));
    Edit3->setText(headText(head, u"by_goodsno"_s));
    Edit4->setText(headText(head, u"by_goodsname"_s));
    Edit7->setText(headText(head, u"by_goodsmodal"_s));
    Edit5->setText(headText(head, u"by_goodsunit"_s));
    Edit9->setText(amountOf(head.value(0, u"qty"_s)).toString());
    Lookups->set(HeadLookup::Department, id(u"departmentid"_s), headText(head, u"by_department"_s));
    Lookups->set(HeadLookup::Salesman, id(u"salesmanid"_s), headText(head, u"by_salesman"_s));
    Edit2->setText(headText(head, u"remark"_s));
    // The ids are restored along with the texts; without them checks() would take the stored bill
    // for one without a reference, and a change would send 0 for both goods and line.
    GoodsId = id(u"goodsid"_s);
    ReferBillId = id(u"referbillid"_s);
    ReferBillType = id(u"referbilltype"_s);
    // The type is locked and the goods boxes are read-only here, so the department is the first
    // head box to change.
    BoxDepartment->setFocus();
}

QWidget *TForm_ST_SN::failureFocus() const
{
    // The reference is what the rest of the bill depends on, so the focus falls back to it.
    return Edit8;
}

QWidget *TForm_ST_SN::nextAfter(QObject *box) const
{
    // An open lookup list keeps the focus: no next box is named while either is visible.
    if (Lookups->twoColumns()->isVisible() || Lookups->oneColumn()->isVisible())
        return nullptr;
    // The editor passes over the type box, which is disabled there.
    QWidget *afterOp = mode() == Mode::Entry ? static_cast<QWidget *>(BoxBillType) : Edit8;
    // The read-only goods boxes are part of the chain. Edit6 ends it and has no successor, because
    // Enter there adds a number and the focus stays for the next one.
    const QList<std::pair<QObject *, QWidget *>> order { { DateTimePicker1, Edit1 }, { Edit1, EditOP },
        { EditOP, afterOp }, { BoxBillType, Edit8 }, { Edit8, Edit3 }, { Edit3, Edit4 }, { Edit4, Edit7 },
        { Edit7, Edit5 }, { Edit5, Edit9 }, { Edit9, BoxDepartment }, { BoxDepartment, BoxSalesman },
        { BoxSalesman, Edit2 }, { Edit2, Edit6 } };
    return nextInOrder(box, order);
}
