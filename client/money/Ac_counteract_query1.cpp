/*
 * Lists the business partners with an open balance, shows below them the receivable or payable
 * items of the selected one, and lets an item's reminder date and remark be changed. The search
 * button, the category tree and 显示全部 each build WhereText afresh and call LoadList; refreshing and
 * printing reuse it as it stands. LoadList selects the first partner, which leads through
 * partnerSelected to LoadDetails for the shown tab. LoadColumns has to run before these reads, as
 * it supplies their field lists. The edit dialog saves one item and then rewrites its row in the
 * list it came from.
 */
#include "money/Ac_counteract_query1.h"

#include "FormParts.h"
#include "WireRowRequests.h"
#include "core/ClientRequests.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "money/BusinessDetail.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString caption = u"未结应收应付查询"_s;
// The name the partner layout is kept under: LoadColumns loads it and 表格列配置 edits it, so both have
// to use the same text.
const QString partnerGrid = u"未结应收应付查询主项"_s;
// Indexes into searchFields: 7 is the entry without a condition, and 4 to 6 are those whose
// keyword is compared as a number. Inserting a field before them shifts both constants.
constexpr int showAll = 7;
constexpr int firstAmountSearch = 4; // 按应收款查询, 按应付款查询 and 按往来余款查询

// The search fields: the item and its condition, "%1" standing for the keyword with its quotes doubled.
struct SearchField
{
    const char16_t *caption;
    const char16_t *condition;
    const char16_t *amount; // what an amount field's keyword must be, in its refusal
};
// In '%%1%' the outer percent signs are the SQL wildcards around the %1 place, so the keyword ab
// gives like '%ab%'. The amounts stand without quotes, which is why their keyword has to be a
// number. The brackets around the name condition keep its "or" apart from the conditions joined on
// later with "and".
const SearchField searchFields[] = {
    { u"按编号查询", u" a.tablecode like '%%1%'", nullptr },
    { u"按名称查询", u" (a.name like '%%1%' or a.namecode like '%%1%')", nullptr },
    { u"按联系人查询", u" a.linkman like '%%1%'", nullptr },
    { u"按联系电话查询", u" a.phone like '%%1%'", nullptr },
    { u"按应收款查询", u" a.ar=%1", u"应收款" },
    { u"按应付款查询", u" a.ap=%1", u"应付款" },
    { u"按往来余款查询", u" a.balance=%1", u"往来余款" },
    { u"显示全部", nullptr, nullptr },
};

// The categories of the tree under 全部, keyed from 1, and the partner flag each stands for.
const char16_t *const categoryFlags[] = { u"customer", u"provider", u"shop", u"express" };
// Parallel to categoryFlags: tree key 2 is entry 1 of both, 厂商 and provider.
const char16_t *const categoryNames[] = { u"客户", u"厂商", u"商场", u"物流" };

// How a category narrows the partners, by the three ways of choosing them (Category columns).
enum Category { InSearch, OnTreeClick, OnShowAll };

// A refused action of this list, in its words: 修改, 打印 or 导出.
bool allowed(const QString &right, const QString &action)
{
    if (HasRight(right))
        return true;
    InfoBox(u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->账款管理->未结应收应付中添加【"_s
        + action + u"】权限！"_s);
    return false;
}

// The hidden values after the item lists' columns.
const QStringList itemFields { u"counteractid"_s, u"chargetype"_s, u"referbillid"_s };
} // namespace

// ListView2 and ListView3 take PageControl1 as their parent, so it has to be initialised before
// them. Members are initialised in the order the class declares them, not in the order of this
// list.
TForm_AC_Counteract_Query1::TForm_AC_Counteract_Query1(QWidget *owner)
    : QWidget(owner),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      SpeedButton3(toolButton(u"查询"_s, this, u"SpeedButton3"_s)),
      SpeedButton1(toolButton(u"打印"_s, this, u"SpeedButton1"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      PageControl1(named(new QTabWidget(this), u"PageControl1"_s)),
      ListView2(named(new ListView(PageControl1), u"ListView2"_s)),
      ListView3(named(new ListView(PageControl1), u"ListView3"_s)),
      StatusBar1(named(new PanelStatusBar(this, 5), u"StatusBar1"_s)),
      PopupMenu1(named(new QMenu(this), u"PopupMenu1"_s)),
      PrintList(RunPrint)
{
    setObjectName(u"Form_AC_Counteract_Query1"_s);
    setWindowTitle(caption);
    setMinimumSize(835, 500);
    resize(900, 560);
    StatusBar1->setSizeGripEnabled(false);
    const int widths[] = { 105, 105, 180, 180, 180 };
    // Relies on the status bar naming its panels Panel0 to Panel4, since findChild gives null for
    // a name it does not find. The widths add up to 750, within the form's minimum of 835.
    for (int panel = 0; panel < 5; ++panel)
        StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(panel))->setFixedWidth(widths[panel]);

    ListView1->setAccessibleName(u"往来单位"_s);
    ListView2->setAccessibleName(u"应收明细"_s);
    ListView3->setAccessibleName(u"应付明细"_s);
    PageControl1->addTab(ListView2, u"应收明细"_s);
    PageControl1->addTab(ListView3, u"应付明细"_s);
    PageControl1->setAccessibleName(u"明细"_s);
    paintTemplateRows(ListView1);
    for (ListView *list : { ListView1, ListView2, ListView3 }) {
        list->setToolTip(u"单击右键操作"_s);
        // Title clicks sort the partners through ListView1ColumnClick instead; no such handler is
        // connected for the two item lists.
        list->setSortedByClicks(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    for (ListView *items : { ListView2, ListView3 }) {
        items->setRowColour(
            [](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant(); });
        // The pointer is captured by value, because the loop variable is gone by the time a double
        // click comes.
        connect(items, &QAbstractItemView::doubleClicked, this, [this, items] { showItemSource(items); });
    }
    PopupMenu2 = itemMenu(ListView2, u"PopupMenu2"_s);
    PopupMenu3 = itemMenu(ListView3, u"PopupMenu3"_s);

    QAction *refresh = PopupMenu1->addAction(u"刷新"_s, this, &TForm_AC_Counteract_Query1::LoadList);
    refresh->setObjectName(u"Refresh1"_s);
    refresh->setShortcut(Qt::Key_F5);
    // Keeps F5 to this form and its children, so that other open windows can use the same key.
    // Adding the action to the form as well makes it work without the menu open.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(u"导出Excel"_s, this, [this] { exportList(ListView1); })->setObjectName(u"Excel1"_s);
    PopupMenu1->addSeparator();
    PopupMenu1
        ->addAction(u"表格列配置"_s, this,
            [this] {
                // The columns come first: LoadColumns replaces m_fields[0], and LoadList then asks
                // the server for exactly those fields.
                if (ConfigGridColumns(partnerGrid)) {
                    LoadColumns(0);
                    LoadList();
                }
            })
        ->setObjectName(u"N2"_s);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_AC_Counteract_Query1::partnerSelected);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &TForm_AC_Counteract_Query1::ListView1ColumnClick);
    // Selecting a partner reads the shown side alone, so the hidden tab can still hold an earlier
    // partner's items. Reading at each tab change brings it up to the current partner.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm_AC_Counteract_Query1::LoadDetails);

    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    // Inside an MDI area the form's parent is the sub-window, and that frame is what has to close.
    // Standing on its own, the form closes itself.
    const auto closeForm = [this] {
        if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
            window->close();
        else
            close();
    };
    connect(escape, &QAction::triggered, this, closeForm);
    connect(SpBtClose, &QToolButton::clicked, this, closeForm);

    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->setChildrenCollapsible(false);
    lists->addWidget(ListView1);
    lists->addWidget(PageControl1);
    lists->setSizes({ 300, 200 });
    auto *body = new QSplitter(this);
    body->setChildrenCollapsible(false);
    body->addWidget(buildTree());
    body->addWidget(lists);
    body->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSearchBar());
    layout->addWidget(body, 1);
    layout->addWidget(StatusBar1);
    for (int grid = 0; grid < 3; ++grid)
        LoadColumns(grid);
}

QWidget *TForm_AC_Counteract_Query1::buildSearchBar()
{
    auto *bar = new QWidget(this);
    // Filled in table order, so the box's current index is also the index into searchFields.
    for (const SearchField &field : searchFields)
        ComboBox1->addItem(QString::fromUtf16(field.caption));
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    ComboBox1->setAccessibleName(u"查询方式"_s);
    Edit1->setAccessibleName(u"查询内容"_s);
    for (QToolButton *button : { SpeedButton3, SpeedButton1, SpBtClose })
        button->setAccessibleName(button->text());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ComboBox1);
    row->addWidget(Edit1);
    row->addWidget(SpeedButton3);
    row->addStretch();
    row->addWidget(SpeedButton1);
    row->addWidget(SpBtClose);
    // activated comes from a choice by the user, not from setCurrentIndex, so restoring the
    // remembered field in showEvent does not run ComboBox1Change. It also comes when the same
    // entry is picked again, which lets 显示全部 be repeated.
    connect(ComboBox1, &QComboBox::activated, this, &TForm_AC_Counteract_Query1::ComboBox1Change);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_AC_Counteract_Query1::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_AC_Counteract_Query1::SpeedButton3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_AC_Counteract_Query1::SpeedButton1Click);
    ComboBox1->installEventFilter(this);
    return bar;
}

// 全部 above the four categories, keyed from 1 in the order of categoryFlags.
QWidget *TForm_AC_Counteract_Query1::buildTree()
{
    auto *page = named(new QTabWidget(this), u"PageControl2"_s);
    page->setAccessibleName(u"类别"_s);
    TreeView1 = named(new TreeView(u"类别"_s, page), u"TreeView1"_s);
    TreeView1->setFields({ u"category"_s, u"name"_s });
    TreeView1->setRootLabel(u"全部"_s);
    TreeView1->setOpenDepth(-1);
    DataSet categories;
    categories.addField(u"category"_s, DataSet::FieldType::Int);
    categories.addField(u"name"_s, DataSet::FieldType::Text);
    for (int category = 0; category < 4; ++category)
        categories.appendRow({ category + 1, QString::fromUtf16(categoryNames[category]) });
    TreeView1->setRows(categories);
    TreeView1->clearChoice();
    page->addTab(TreeView1, u"类别"_s);
    page->setMinimumWidth(130);
    page->setMaximumWidth(200);
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_AC_Counteract_Query1::TreeView1Click);
    return page;
}

// 修改明细, 业务明细, a separator, 导出Excel.
QMenu *TForm_AC_Counteract_Query1::itemMenu(ListView *items, const QString &name)
{
    auto *menu = named(new QMenu(this), name);
    menu->addAction(u"修改明细"_s, this, [this, items] { editItem(items); });
    menu->addAction(u"业务明细"_s, this, [this, items] { showItemSource(items); });
    menu->addSeparator();
    menu->addAction(u"导出Excel"_s, this, [this, items] { exportList(items); });
    connect(items, &QWidget::customContextMenuRequested, this,
        [menu, items](const QPoint &at) { menu->popup(items->viewport()->mapToGlobal(at)); });
    return menu;
}

void TForm_AC_Counteract_Query1::LoadColumns(int grid)
{
    static const QString grids[] = { partnerGrid, u"未结应收应付查询明细1"_s, u"未结应收应付查询明细2"_s };
    ListView *lists[] = { ListView1, ListView2, ListView3 };
    // Fields the code reads whatever columns the user has configured: companyid selects the items,
    // and ar, ap and balance feed the sums. The item lists need theirs to edit an item and to open
    // its source.
    const QStringList hidden = grid == 0 ? QStringList { u"companyid"_s, u"ar"_s, u"ap"_s, u"balance"_s } : itemFields;
    m_fields[grid] = loadGridColumns(lists[grid], grids[grid], hidden, m_layouts[grid]);
}

// Every partner of the where text at once; a failed read keeps the rows and shows the count and sums as 0.
void TForm_AC_Counteract_Query1::LoadList()
{
    SumAr = SumAp = SumBalance = Money();
    std::optional<DataSet> rows = QueryTable(0, u"aa_company a"_s, m_fields[0], u"companyid asc"_s, 1, WhereText);
    if (rows) {
        // The sums are taken before the rows are moved into the list below.
        for (int row = 0; row < rows->rowCount(); ++row) {
            SumAr += amountOf(rows->value(row, u"ar"_s));
            SumAp += amountOf(rows->value(row, u"ap"_s));
            SumBalance += amountOf(rows->value(row, u"balance"_s));
        }
        // Both sides are emptied because an empty result selects no partner, and the former
        // partner's items would otherwise stay on screen.
        ListView2->setRows({});
        ListView3->setRows({});
        CurrentCompanyId = 0;
        ListView1->setRows(*std::move(rows));
        // Selecting the first row leads to partnerSelected, which sets CurrentCompanyId and
        // CurrentRow. With no rows nothing is selected, so the row number is reset here.
        if (ListView1->count() > 0)
            ListView1->setCurrentRow(0);
        else
            CurrentRow = 0;
    }
    showStatus();
    // Moving the rows out leaves the optional engaged, so this test still tells a failed read from
    // an empty result. It has to follow showStatus, which writes the count of the rows still in
    // the list.
    if (!rows)
        StatusBar1->setPanelText(0, u"总记录：0"_s);
}

void TForm_AC_Counteract_Query1::showStatus()
{
    StatusBar1->setPanelText(0, u"总记录："_s + QString::number(ListView1->count()));
    StatusBar1->setPanelText(1, u"当前行："_s + QString::number(CurrentRow));
    StatusBar1->setPanelText(2, u"合计应收款："_s + SumAr.toString());
    StatusBar1->setPanelText(3, u"合计应付款："_s + SumAp.toString());
    StatusBar1->setPanelText(4, u"合计余款："_s + SumBalance.toString());
}

void TForm_AC_Counteract_Query1::partnerSelected(int viewRow)
{
    if (viewRow < 0)
        return;
    // The signal gives the position on screen, which differs from the position in the data once
    // the list is sorted, hence sourceRow. The id has to be set before LoadDetails, which filters
    // by it.
    CurrentCompanyId = ListView1->rows()->value(ListView1->sourceRow(viewRow), u"companyid"_s).toInt();
    LoadDetails();
    CurrentRow = viewRow + 1;
    StatusBar1->setPanelText(1, u"当前行："_s + QString::number(CurrentRow));
}

// The items of the shown tab's side (0 receivable, 1 payable) of the selected partner; a failed read keeps them.
void TForm_AC_Counteract_Query1::LoadDetails()
{
    if (ListView1->count() == 0)
        return;
    // An index other than 1 counts as receivable. The side also picks the field list: for 应付明细 it
    // is 1, giving m_fields[2] and, for partner 37, the condition billtype=1 and companyid=37.
    const int side = PageControl1->currentIndex() == 1 ? 1 : 0;
    ListView *items = side == 0 ? ListView2 : ListView3;
    const std::optional<DataSet> rows = QueryTable(0, u"v_ac_counteract"_s, m_fields[1 + side], u"counteractid asc"_s,
        1, u"billtype=%1 and companyid=%2"_s.arg(side).arg(CurrentCompanyId));
    if (!rows)
        return;
    items->setRows(*rows);
    if (items->count() > 0)
        items->setCurrentRow(0);
}

// The condition of the chosen category, by the way the partners are chosen.
QString TForm_AC_Counteract_Query1::categoryCondition(int column) const
{
    const int key = TreeView1->currentKey();
    // Key 2 gives " and a.provider=1" for a search, "provider=1" for a tree click and
    // "a.provider=1" for 显示全部. The search form starts with "and" because it follows a keyword
    // condition, while the other two open the text.
    if (key > TreeModel::rootKey && key <= 4) {
        const QString flag = QString::fromUtf16(categoryFlags[key - 1]) + u"=1"_s;
        return column == InSearch ? u" and a."_s + flag : column == OnTreeClick ? flag : u"a."_s + flag;
    }
    // 全部, or no category chosen, narrows nothing by flag, but a condition is still returned so
    // that the callers can go on with "and".
    if (column == InSearch)
        return u" and a.companyid>0"_s;
    return key == TreeModel::rootKey && column == OnShowAll ? u"a.companyid>0"_s : u"companyid>0"_s;
}

void TForm_AC_Counteract_Query1::SpeedButton3Click()
{
    const QString keyword = QuoteSql(Edit1->text());
    const int field = ComboBox1->currentIndex();
    // An empty keyword means no keyword condition, whatever field is chosen; 1=1 holds the place
    // that the following "and" needs.
    if (keyword.isEmpty()) {
        WhereText = u" 1=1"_s;
    } else {
        // With a keyword typed, 显示全部 has no condition to put it in. This return and the refusal
        // below leave WhereText untouched, so a later refresh still shows the former list.
        if (field == showAll || field < 0)
            return;
        const SearchField &chosen = searchFields[field];
        if (field >= firstAmountSearch && !Money::parse(keyword.trimmed())) {
            InfoBox(QString::fromUtf16(chosen.amount) + u"应为数字，请重新输入！"_s);
            Edit1->setFocus();
            return;
        }
        // The text goes in as typed, not as keyword, whose quotes QuoteSql has already doubled.
        WhereText = FillSearch(QString::fromUtf16(chosen.condition), Edit1->text());
    }
    // Settled partners and those with useflag set are left out. Searching 按编号查询 for ab under 客户
    // gives " a.tablecode like '%ab%' and a.customer=1 and a.useflag=0 and (...)", the bracket
    // holding the three amounts.
    WhereText += categoryCondition(InSearch) + u" and a.useflag=0 and (a.balance<>0 or a.ar<>0 or a.ap<>0)"_s;
    LoadList();
    Edit1->setFocus();
    Edit1->end(false);
}

// A category alone, whatever the keyword.
void TForm_AC_Counteract_Query1::TreeView1Click()
{
    if (TreeView1->currentKey() == TreeModel::noKey)
        return;
    // Replaces the whole text, so refreshing or printing afterwards follows the category and not
    // an earlier search.
    WhereText = categoryCondition(OnTreeClick) + u" and a.useflag=0 and (balance<>0 or ar<>0 or ap<>0)"_s;
    LoadList();
}

void TForm_AC_Counteract_Query1::ComboBox1Change()
{
    // The other fields wait for a keyword and the search button; 显示全部 needs neither and reads at
    // once.
    if (ComboBox1->currentIndex() == showAll) {
        WhereText = categoryCondition(OnShowAll) + u" and a.useflag=0 and (ar<>0 or ap<>0 or balance<>0)"_s;
        LoadList();
    }
    Edit1->setFocus();
}

// The whole list, for the same condition, as one report.
void TForm_AC_Counteract_Query1::SpeedButton1Click()
{
    // The empty list is tested first, so that no message about rights appears when there is
    // nothing to print.
    if (ListView1->count() == 0 || !allowed(u"2001306"_s, u"打印"_s))
        return;
    PrintList(0, 0, WhereText, 803);
}

void TForm_AC_Counteract_Query1::exportList(ListView *list)
{
    if (allowed(u"2001309"_s, u"导出"_s))
        ExportListView(list);
}

void TForm_AC_Counteract_Query1::editItem(ListView *items)
{
    const int row = items->currentSourceRow();
    if (row < 0 || !allowed(u"2001304"_s, u"修改"_s))
        return;
    TForm_AC_Counteract_Edit1 editor(this);
    // The item has to be set before exec, because the dialog reads it when shown. The dialog is
    // modal, so the user cannot reload the list meanwhile and DetailRow keeps pointing at the same
    // item.
    editor.CounteractId = items->rows()->value(row, u"counteractid"_s).toInt();
    editor.DetailList = items;
    editor.DetailRow = row;
    editor.exec();
}

void TForm_AC_Counteract_Query1::showItemSource(ListView *items)
{
    const int row = items->currentSourceRow();
    if (row < 0)
        return;
    // Both values come from the hidden itemFields, so this works whichever columns are shown.
    ShowBusinessDetail(
        items->rows()->value(row, u"chargetype"_s).toInt(), items->rows()->value(row, u"referbillid"_s).toInt(), this);
}

void TForm_AC_Counteract_Query1::ListView1ColumnClick(int column)
{
    sortTemplateColumn(ListView1, column, SortDirection);
}

void TForm_AC_Counteract_Query1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A form can be shown many times, for example when its window is restored. The first list is
    // read once, so that a later showing does not throw away the user's search.
    if (m_started)
        return;
    m_started = true;
    WhereText = u"a.useflag=0 and (ar<>0 or ap<>0 or balance<>0)"_s;
    LoadList();
    // Reads back the index that closeEvent stores under the same caption. A remembered 显示全部 is
    // just displayed here, as the list has already been read.
    ComboBox1->setCurrentIndex(RememberQuery(0, caption, 0));
    Edit1->setFocus();
}

// Enter in the search-field box moves on to the keyword.
bool TForm_AC_Counteract_Query1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1->setFocus();
            // Returning true consumes the key, so the box itself does not act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_AC_Counteract_Query1::closeEvent(QCloseEvent *event)
{
    // The caption is the key for the remembered field, so it has to be the same text as in
    // showEvent.
    RememberQuery(1, caption, ComboBox1->currentIndex());
    SyncMainTab(0, caption);
    QWidget::closeEvent(event);
}

TForm_AC_Counteract_Edit1::TForm_AC_Counteract_Edit1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      CheckBox1(named(new QCheckBox(u"修改提醒日期"_s, this), u"CheckBox1"_s)),
      DateTimePicker1(named(new QDateEdit(this), u"DateTimePicker1"_s)),
      CheckBox2(named(new QCheckBox(u"修改备注"_s, this), u"CheckBox2"_s)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      BitBtn1(plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_AC_Counteract_Edit1"_s);
    setWindowTitle(u"修改明细"_s);
    // editItem creates the dialog on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // An item without a reminder date shows the box's first date, blank.
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setMinimumDate(QDate(1899, 12, 30));
    // A space rather than an empty text, because an empty special value switches the feature off
    // and the minimum date would then be displayed.
    DateTimePicker1->setSpecialValueText(u" "_s);
    DateTimePicker1->setAccessibleName(u"提醒日期"_s);
    Edit1->setAccessibleName(u"备注"_s);
    BitBtn1->setAccessibleName(u"保存"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    DateTimePicker1->installEventFilter(this);
    Edit1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AC_Counteract_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(CheckBox1, 0, 0);
    fields->addWidget(DateTimePicker1, 0, 1);
    fields->addWidget(CheckBox2, 1, 0);
    fields->addWidget(Edit1, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    chainTabOrder({ CheckBox1, DateTimePicker1, CheckBox2, Edit1, BitBtn1, BitBtn2 });
    fixAndCentre(this, 360, 130);
}

void TForm_AC_Counteract_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read once, so that showing the dialog again does not overwrite what the user has entered.
    if (!m_loaded) {
        m_loaded = true;
        const std::optional<DataSet> item = QueryTable(0, u"ac_counteract"_s, u"warndate,remark"_s,
            u"counteractid asc"_s, 1, u"counteractid="_s + QString::number(CounteractId));
        if (item && item->rowCount() > 0) {
            const QDate warned = item->value(0, u"warndate"_s).toDate();
            DateTimePicker1->setDate(warned.isValid() ? warned : DateTimePicker1->minimumDate());
            // Taken from the box rather than from the stored value, so that setText compares like
            // with like: for an item without a date both sides are 1899-12-30, and ticking the box
            // alone changes nothing.
            OldWarnDate = DateTimePicker1->date().toString(u"yyyy-MM-dd"_s);
            OldRemark = item->value(0, u"remark"_s).toString();
            Edit1->setText(OldRemark);
        }
    }
    DateTimePicker1->setFocus();
}

// Enter in the date moves to the remark, in the remark to 保存 (without saving).
bool TForm_AC_Counteract_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (watched == Edit1 ? static_cast<QWidget *>(BitBtn1) : Edit1)->setFocus();
            // Consumes the key, which would otherwise reach the dialog and could press its default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TForm_AC_Counteract_Edit1::setText() const
{
    QStringList set;
    const QString warned = DateTimePicker1->date().toString(u"yyyy-MM-dd"_s);
    // A field is written when its box is ticked and its value differs from the one loaded. With
    // both changed the two parts are joined by a comma, and with neither the result is empty,
    // which BitBtn1Click takes as nothing to save.
    if (CheckBox1->isChecked() && warned != OldWarnDate)
        set << u"warndate='"_s + warned + u'\'';
    if (CheckBox2->isChecked() && Edit1->text() != OldRemark)
        set << u"remark='"_s + QuoteSql(Edit1->text()) + u'\'';
    return set.join(u',');
}

void TForm_AC_Counteract_Edit1::BitBtn1Click()
{
    // Checked just when the remark is to be written, and on the text before its quotes are
    // doubled: 100 characters pass, 101 are refused.
    if (CheckBox2->isChecked() && Edit1->text().size() > 100) {
        InfoBox(u"备注太长，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    const QString set = setText();
    // Nothing to change closes the dialog as accepted, without a call to the server.
    if (set.isEmpty()) {
        accept();
        return;
    }
    const QString own = u"counteractid="_s + QString::number(CounteractId);
    const RowUpdateRequest request { u"ac_counteract"_s, { set, own, u"counteractid=0"_s, own } };
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Update1(request); });
    // Without a reply no box is shown here, the failure text having been handed to fetch; a reply
    // that refuses brings its own message. Either way the dialog stays open with the entries kept,
    // so the user can try again.
    if (!reply || !reply->succeeded()) {
        if (reply)
            InfoBox(reply->message);
        Edit1->setFocus();
        return;
    }
    // Runs after the save has succeeded, so a failed read here does not undo or hide it.
    rewriteRow();
    accept();
}

// The item as it is stored now, in place in the caller's row; a failed read leaves the row as it was.
void TForm_AC_Counteract_Edit1::rewriteRow()
{
    // The dialog can save without a list to update, since DetailList and DetailRow are needed for
    // this step alone.
    if (!DetailList || DetailRow < 0)
        return;
    // Reads from v_ac_counteract, the source LoadDetails uses, and not from the table that was
    // updated, so the new row carries the list's fields.
    const std::optional<DataSet> item = QueryTable(
        0, u"v_ac_counteract"_s, u"*"_s, u"counteractid asc"_s, 1, u"counteractid="_s + QString::number(CounteractId));
    if (item && item->rowCount() > 0)
        DetailList->putRow(*item, DetailRow);
}
