/*
 * Lists one partner's open items on one side with tick boxes and hands the ticked rows to the
 * opener. The opener sets CompanyId and BillType before running the dialog, because loadCondition
 * builds the filter from them. Ticks live in the list's model, whose signals keep the status
 * panels and TickedCount current. confirm records the outcome in Confirmed, and tickedItems reads
 * it, so the rows must be fetched after the dialog closes but while the picker object still
 * exists.
 */
#include "money/Ac_counteract_select1.h"

#include "FormParts.h"
#include "kit/ListView.h"
#include "money/BusinessDetail.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These values travel as plain int, because the class declaration takes an int and this enum is
// visible in this source file only.
enum TickChange { TickEveryItem, ClearEveryItem, InvertItems };

// The keyword condition is wrapped in parentheses so that its or terms stay together when
// loadCondition joins it with and. With abc in the place of %1, the pattern '%%1%' reads '%abc%'.
// by_opcode is searched without being among the fetched fields, which works because the condition
// runs against the view.
CheckListDeclaration openItemPicker()
{
    using enum RowColumn::Kind;
    return { .objectName = u"Form_AC_Counteract_Select1"_s,
        .caption = u"选择单据"_s,
        .table = u"v_ac_counteract a"_s,
        .fields = TForm_AC_Counteract_Select1::itemFields(),
        .orderBy = u"counteractid asc"_s,
        .layout = RowLayout(
            { { u"单据类别"_s, u"by_billtype"_s, 100 }, { u"单据编号"_s, u"billcode"_s, 125 },
                { u"业务部门"_s, u"by_department"_s, 80 }, { u"制单人"_s, u"by_op"_s, 80 },
                { u"制单日期"_s, u"billdate"_s, 85 }, { u"总金额"_s, u"totalamt"_s, 75, Number },
                { u"已结算金额"_s, u"referamt"_s, 75, Number }, { u"未结算金额"_s, u"by_shouldamt"_s, 75, Number },
                { u"提醒日期"_s, u"warndate"_s, 85 }, { u"备注"_s, u"remark"_s, 120 } },
            u"counteractid"_s, { u"chargetype"_s, u"referbillid"_s, u"billtype"_s, u"companyid"_s }),
        .keywordCondition = u"(a.billcode like '%%1%' or by_op like '%%1%' or by_opcode like '%%1%' or by_department "
                            "like '%%1%' or billdate like '%%1%' or warndate like '%%1%' or remark like '%%1%')"_s,
        .minimum = { 835, 500 } };
}
} // namespace

// What the list shows and hands over, not every column of the view: the ten thousand items of a partner are carried
// whole.
QString TForm_AC_Counteract_Select1::itemFields()
{
    // Each field named in the row layout above has to be fetched here, as do chargetype and
    // referbillid, which N5Click reads. tickedItems passes these fields on, so dropping one also
    // takes it from the opener's lines.
    return u"counteractid,companyid,billtype,chargetype,referbillid,by_billtype,billcode,by_department,by_op,billdate,"
           "totalamt,referamt,by_shouldamt,warndate,remark"_s;
}

TForm_AC_Counteract_Select1::TForm_AC_Counteract_Select1(QWidget *owner) : CheckListPicker(openItemPicker(), owner)
{
    Label4->setText(u"请输入查询关键词："_s);
    CheckBox1 = named(new QCheckBox(u"制单日期"_s, this), u"CheckBox1"_s);
    CheckBox1->setAccessibleName(u"制单日期"_s);
    // The range starts on the first of the current month and ends today: opened on 17 May it runs
    // from 1 May to 17 May. It has no effect until CheckBox1 is ticked.
    DateTimePicker1 = named(
        new QDateEdit(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), this), u"DateTimePicker1"_s);
    DateTimePicker2 = named(new QDateEdit(QDate::currentDate(), this), u"DateTimePicker2"_s);
    DateTimePicker1->setAccessibleName(u"制单日期起"_s);
    DateTimePicker2->setAccessibleName(u"制单日期止"_s);
    auto *to = new QLabel(u"至"_s, this);
    // The date boxes sit between the keyword and 查询.
    auto *tools = static_cast<QBoxLayout *>(layout()->itemAt(0)->layout());
    // The position of SpeedButton3 is looked up again for each widget, so each one lands directly
    // before the button and the four keep the order of this list.
    for (QWidget *widget : std::initializer_list<QWidget *> { CheckBox1, DateTimePicker1, to, DateTimePicker2 })
        tools->insertWidget(tools->indexOf(SpeedButton3), widget);
    for (QDateEdit *box : { DateTimePicker1, DateTimePicker2 }) {
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
        box->setCalendarPopup(true);
    }
    // 确定 takes only what is ticked, and a double click shows the item's bill.
    disconnect(ToolButton1, nullptr, this, nullptr);
    // Both disconnects have to come before the connects below. Run later, they would also remove
    // the new handlers, since they drop whatever this object has attached.
    disconnect(ListView1, &ListView::cellDoubleClicked, this, nullptr);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AC_Counteract_Select1::confirm);
    connect(ListView1, &ListView::cellDoubleClicked, this, &TForm_AC_Counteract_Select1::N5Click);
    buildMenu();
    auto *status = new QHBoxLayout;
    for (const char16_t *name : { u"StatusPanel0", u"StatusPanel1", u"StatusPanel2" }) {
        // The labels are appended in the order in which showStatus addresses them by index: total,
        // current row, ticked.
        StatusBar1 << named(new QLabel(this), QString::fromUtf16(name));
        status->addWidget(StatusBar1.last());
    }
    status->addStretch();
    layout()->addItem(status);
    // The panels follow every load, move and tick of the list.
    QAbstractItemModel *rows = ListView1->model();
    connect(rows, &QAbstractItemModel::modelReset, this, &TForm_AC_Counteract_Select1::showStatus);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &TForm_AC_Counteract_Select1::showStatus);
    connect(rows, &QAbstractItemModel::dataChanged, this, &TForm_AC_Counteract_Select1::showStatus);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_AC_Counteract_Select1::showStatus);
    // Fills the panels once by hand, as they would otherwise stay blank until the first signal.
    showStatus();
    resize(835, 500);
}

void TForm_AC_Counteract_Select1::buildMenu()
{
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    connect(PopupMenu1->addAction(u"全选"_s), &QAction::triggered, this, [this] { tickAll(TickEveryItem); });
    connect(PopupMenu1->addAction(u"全清"_s), &QAction::triggered, this, [this] { tickAll(ClearEveryItem); });
    connect(PopupMenu1->addAction(u"反选"_s), &QAction::triggered, this, [this] { tickAll(InvertItems); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(u"业务明细"_s), &QAction::triggered, this, &TForm_AC_Counteract_Select1::N5Click);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so the viewport does the mapping, not the list
    // widget around it.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
}

// A value that is neither TickEveryItem nor ClearEveryItem inverts the ticks.
void TForm_AC_Counteract_Select1::tickAll(int how)
{
    using Change = DataSetModel::TickChange;
    ListView1->rows()->setAllTicks(how == TickEveryItem ? Change::Tick
            : how == ClearEveryItem                     ? Change::Clear
                                                        : Change::Invert);
}

void TForm_AC_Counteract_Select1::showStatus()
{
    TickedCount = ListView1->rows()->tickedCount();
    // Rows are shown counting from 1. With no current row the index is -1, which gives 0, the same
    // as for an empty list.
    const int current = ListView1->count() > 0 ? ListView1->currentIndex().row() + 1 : 0;
    StatusBar1.at(0)->setText(u"总记录："_s + QString::number(ListView1->count()));
    StatusBar1.at(1)->setText(u"当前行："_s + QString::number(current));
    StatusBar1.at(2)->setText(u"已勾选："_s + QString::number(TickedCount));
}

// For company 12 on the payable side the text starts as "companyid=12 and billtype=1". Each clause
// has its values filled in before it is joined, so a %1 inside a keyword is not mistaken for a
// placeholder. A start date later than the end date matches nothing.
QString TForm_AC_Counteract_Select1::loadCondition() const
{
    QString where = u"companyid=%1 and billtype=%2"_s.arg(CompanyId).arg(BillType);
    if (!SearchCondition.isEmpty())
        where += u" and "_s + SearchCondition;
    if (CheckBox1->isChecked())
        where += u" and billdate>='%1' and billdate<='%2'"_s.arg(
            DateTimePicker1->date().toString(u"yyyy-MM-dd"_s), DateTimePicker2->date().toString(u"yyyy-MM-dd"_s));
    return where;
}

void TForm_AC_Counteract_Select1::confirm()
{
    TickedCount = ListView1->rows()->tickedCount();
    // Confirmed depends on rows being listed, not on ticks: confirming a filled list without ticks
    // gives 1 and an empty tickedItems. The dialog closes in either case.
    Confirmed = ListView1->count() > 0 ? 1 : 0;
    Chosen = Confirmed;
    accept();
}

PickedRows TForm_AC_Counteract_Select1::tickedItems() const
{
    PickedRows rows;
    if (Confirmed != 1)
        return rows;
    for (int row = 0; row < ListView1->count(); ++row) {
        // Ticks are asked for by view row, but the data set is indexed by source row, and the two
        // differ once the list is sorted.
        if (ListView1->ticked(row))
            rows.append(allFields(ListView1->rows()->dataSet(), ListView1->sourceRow(row)));
    }
    return rows;
}

void TForm_AC_Counteract_Select1::N5Click()
{
    // Negative when no row is selected, for example in an empty list.
    const int row = ListView1->currentSourceRow();
    if (row < 0)
        return;
    const DataSet &rows = ListView1->rows()->dataSet();
    ShowBusinessDetail(rows.value(row, u"chargetype"_s).toInt(), rows.value(row, u"referbillid"_s).toInt(), this);
}
