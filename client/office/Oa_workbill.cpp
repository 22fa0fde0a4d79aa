/*
 * Shows the work orders registered in a date range and, when a technician is picked in the side
 * tree, only those the technician is entered on. The declaration gives BillList the view, key,
 * colours and opening condition; the constructor then trims the inherited controls and puts its
 * own dates and tree in place. Every later query takes one path: the button or a new tree key
 * calls SpeedButton5Click, which loads the first page with the text from filterCondition. That
 * text is built anew from the controls each time, so no filter is stored.
 */
#include "office/Oa_workbill.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The orders registered from the start of day `from` to before the start of day `until` (SQL texts of dates): the
// date part of the registration time from `from` to the day before `until`, both included. The time is compared
// whole, so that the index of each kind's registration time finds the rows.
QString registeredBetween(const QString &from, const QString &until)
{
    // The upper bound is excluded: the 5th up to the 6th takes an order registered on the 5th at
    // 23:59 and leaves out one of the 6th at 00:00.
    return u"a.by_billdate>="_s + from + u" and a.by_billdate<"_s + until;
}

BillListDeclaration workBillDeclaration()
{
    // An empty by_typeid also converts to 0 and so counts as an installation.
    const auto installation
        = [](const DataSetModel &rows, int sourceRow) { return rows.value(sourceRow, u"by_typeid"_s).toInt() == 0; };
    // Here the server's own date sets the bounds; style 23 of convert cuts the time off, so the
    // range runs from midnight to the next midnight.
    return {
        .objectName = u"Form_OA_WorkBill"_s,
        .caption = u"今日工单"_s,
        .view = u"v_oa_workbill a"_s,
        .keyField = u"by_billid"_s,
        .hiddenFields = { u"by_typeid"_s, u"by_billid"_s },
        .gridName = u"今日工单"_s,
        .shownCondition = registeredBetween(u"convert(nvarchar,getdate(),23)"_s, u"convert(nvarchar,getdate()+1,23)"_s),
        .searchModes = { { u"显示全部"_s, QString() } },
        // Column 1: green for an installation, purple for a repair, on the selected row too.
        .flags = { { u"安装"_s, QColor(0x70, 0xAF, 0x70), installation, QColor(0x81, 0x49, 0x6D) } },
        // Installations and repairs share ids: the kind orders the orders of one id.
        .pageOrder = u"by_billid asc,by_typeid asc"_s,
    };
}
} // namespace

TForm_OA_WorkBill::TForm_OA_WorkBill(QWidget *owner)
    : BillList(workBillDeclaration(), owner),
      TreeView1(named(new TreeView(u"技术员"_s, this), u"TreeView1"_s)),
      DateTimePicker1(named(new DateBox(this), u"DateTimePicker1"_s)),
      DateTimePicker2(named(new DateBox(this), u"DateTimePicker2"_s)),
      SpeedButton5(toolButton(u"查询"_s, this, u"SpeedButton5"_s))
{
    ListView1->setTickable(false);
    // Each entry must exist, since hide() is called on it unchecked; that includes Panel4, which
    // is looked up by name inside the status bar.
    for (QWidget *unused : std::initializer_list<QWidget *> { ComboBox1, Edit1, SpeedButton3, SpeedButton4,
             SpeedButton1, Panel17, PageControl1, StatusBar1->findChild<QWidget *>(u"Panel4"_s) })
        unused->hide();
    for (QAction *unused : { tickAllAction, clearTicksAction, invertTicksAction, operatorLogAction, gridConfigAction })
        unused->setVisible(false);
    refreshAction->setObjectName(u"Refresh1"_s);
    addActions({ { .objectName = u"Excel1"_s,
        .caption = u"导出Excel"_s,
        .place = ActionPlace::ItemAfterLog,
        .right = u"2101409"_s,
        .run = [this] { exportList(); } } });
    // Looked up by object name, so it has to follow addActions.
    Excel1 = actionItem(u"Excel1"_s);

    DateTimePicker1->setAccessibleName(u"登记日期起"_s);
    DateTimePicker2->setAccessibleName(u"登记日期止"_s);
    for (DateBox *box : { DateTimePicker1, DateTimePicker2 })
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
    SpeedButton5->setAccessibleName(u"查询"_s);
    auto *from = new QLabel(u"登记日期："_s, this);
    from->setBuddy(DateTimePicker1);
    auto *to = new QLabel(u"至"_s, this);
    to->setBuddy(DateTimePicker2);
    // Counting from 0 puts the five widgets at the front of the search bar in reading order, ahead
    // of those already there.
    int at = 0;
    for (QWidget *widget :
        std::initializer_list<QWidget *> { from, DateTimePicker1, to, DateTimePicker2, SpeedButton5 })
        searchBar()->insertWidget(at++, widget);
    moveFocusOnEnter(DateTimePicker1, DateTimePicker2);
    moveFocusOnEnter(DateTimePicker2, SpeedButton5);

    QPalette palette = TreeView1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    TreeView1->setPalette(palette);
    TreeView1->setFields({ u"staffid"_s, u"label"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    TreeView1->setHeaderHidden(true);
    addSidePanel(TreeView1);
    // The tree is filled before its signal is connected below, so a key change raised by the
    // filling starts no query.
    loadTechnicians();
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm_OA_WorkBill::SpeedButton5Click);
    // A change to "no key" means nothing is chosen, and the list stays as it is.
    connect(TreeView1, &TreeView::currentKeyChanged, this, [this](int key) {
        if (key != TreeModel::noKey)
            SpeedButton5Click();
    });
}

// A node's key is the staff id, which filterCondition later compares with technicianid. Its label
// joins name and code: name A with code 07 reads A[07]. If the query fails, staff is empty, the
// loop is skipped and the tree gets no technician rows.
void TForm_OA_WorkBill::loadTechnicians()
{
    DataSet nodes({ { u"staffid"_s, DataSet::FieldType::Int }, { u"label"_s } });
    const std::optional<DataSet> staff
        = QueryTable(0, u"aa_staff"_s, u"name,staffid,tablecode"_s, u"name asc"_s, 1, u"useflag=0 and technician=1"_s);
    for (int row = 0; staff && row < staff->rowCount(); ++row)
        nodes.appendRow({ staff->value(row, u"staffid"_s),
            staff->value(row, u"name"_s).toString() + u'[' + staff->value(row, u"tablecode"_s).toString() + u']' });
    TreeView1->setRows(nodes);
}

// Today is filled in on the first show only, so dates the user picked survive hiding and showing
// the form. This comes before the base class handles the show, so whatever it does there finds the
// dates set.
void TForm_OA_WorkBill::showEvent(QShowEvent *event)
{
    if (!m_datesSet) {
        m_datesSet = true;
        DateTimePicker1->setDate(QDate::currentDate());
        DateTimePicker2->setDate(QDate::currentDate());
    }
    BillList::showEvent(event);
}

QString TForm_OA_WorkBill::filterCondition() const
{
    const auto day = [](const QDate &date) { return u'\'' + date.toString(u"yyyy-MM-dd"_s) + u'\''; };
    // One day is added because registeredBetween excludes its upper bound: the 5th to the 5th
    // becomes from the 5th to before the 6th. A start later than the end matches no order.
    QString where = registeredBetween(day(DateTimePicker1->date()), day(DateTimePicker2->date().addDays(1)));
    const int technician = TreeView1->currentKey();
    // Only a key above 0 narrows the list. The id is compared together with the kind because
    // installation 12 and repair 12 are different orders. Using exists instead of a join keeps an
    // order on one row even if the technician has several detail rows for it.
    if (technician > 0)
        where += u" and exists(select 1 from ir_techniciandetail aa where ((aa.installid=a.by_billid and "
                 "a.by_typeid=0) or (aa.repairid=a.by_billid and a.by_typeid=1)) and aa.technicianid="_s
            + QString::number(technician) + u')';
    return where;
}

void TForm_OA_WorkBill::SpeedButton5Click()
{
    loadFirstPage(filterCondition());
}
