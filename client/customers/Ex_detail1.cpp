/*
 * Shows one delivery bill read-only in tabs whose fields, views and filters come from the tables
 * at the top of the code. The constructor only builds widgets, because the caller sets BillId
 * afterwards; showEvent then reads the bill's head and fills the boxes, finding them by object
 * name, which is the field name. Choosing a detail tab runs LoadTab, which looks up the tab's view
 * and filter by its position and queries again. Tab 0 is the head page, so a detail tab's number
 * is its place in detailTabs plus one.
 */
#include "customers/Ex_detail1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// What a detail tab needs: its caption and columns to build the list, and the view, key and filter
// to query it. The key serves as the sort field, and the filter must end where the id can follow
// directly, as in "expressid=".
struct DetailTab
{
    QString caption;
    QString view;
    QString key;
    QString filter; // before the bill's id
    QList<ListColumn> columns;
};

ListColumn centred(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignHCenter };
}

// The order here fixes the tab numbers: the constructor adds the tabs in this order and LoadTab
// looks them up by index again, so a new entry in the middle shifts the numbers that tabList
// callers use.
QList<DetailTab> detailTabs()
{
    // Shared by the 提成明细 and 奖惩明细 tabs, which read the same view and differ only in billtype, 0 or
    // 1.
    const QList<ListColumn> commission { { u"工号"_s, u"by_staffno"_s, 100 }, { u"姓名"_s, u"by_staff"_s, 100 },
        { u"日期"_s, u"billdate"_s, 75 }, { u"角色"_s, u"by_roletype"_s, 100 },
        { u"金额"_s, u"amt"_s, 80, Qt::AlignRight }, { u"备注"_s, u"remark"_s, 150 } };
    return {
        { u"产品明细"_s, u"v_ex_expressdetail"_s, u"expressdetailid"_s, u"expressid="_s,
            { { u"仓库"_s, u"by_goodsstore"_s, 100 }, { u"编号"_s, u"by_goodsno"_s, 100 },
                { u"名称"_s, u"by_goodsname"_s, 120 }, { u"规格型号"_s, u"by_goodsmodal"_s, 120 },
                { u"单位"_s, u"by_goodsunit"_s, 40 }, { u"品牌"_s, u"by_goodsbrand"_s, 70 },
                { u"颜色"_s, u"by_goodscolor"_s, 70 }, { u"开单数量"_s, u"qty"_s, 60, Qt::AlignRight },
                centred(u"需出入库"_s, u"by_outinflag"_s, 60), { u"备注"_s, u"remark"_s, 150 },
                { u"引用单号"_s, u"by_referbillcode"_s, 125 } } },
        { u"配送员"_s, u"v_ex_expressmans"_s, u"expressmansid"_s, u"expressid="_s,
            { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"配送员"_s, u"by_expressmans"_s, 100 } } },
        { u"回访列表"_s, u"v_vi_visit"_s, u"visitid"_s, u"billtype=0 and referbillid="_s,
            { { u"回访单号"_s, u"billcode"_s, 125 }, { u"回访日期"_s, u"billdate"_s, 75 },
                { u"回访部门"_s, u"by_department"_s, 80 }, { u"回访员"_s, u"by_visitman"_s, 80 },
                centred(u"回访内容"_s, u"content"_s, 120), { u"备注"_s, u"remark"_s, 120 } } },
        { u"提成明细"_s, u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s,
            u"billtype=0 and referbilltype=3 and referbillid="_s, commission },
        { u"奖惩明细"_s, u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s,
            u"billtype=1 and referbilltype=3 and referbillid="_s, commission },
        { u"操作日志"_s, u"v_aa_oplog"_s, u"logid"_s, u"logflag=6 and billid="_s,
            { { u"操作员"_s, u"by_op"_s, 100 }, { u"操作时间"_s, u"opdate"_s, 125 },
                { u"操作事件"_s, u"opcontent"_s, 350 } } },
    };
}

// The head's boxes, four to a row, 地址 and 备注 twice as wide; an empty caption leaves its place empty.
const QList<std::pair<QString, QString>> headFields { { u"单据类型："_s, u"by_billtype"_s },
    { u"登记时间："_s, u"billdate"_s }, { u"单据编号："_s, u"billcode"_s }, { u"单据状态："_s, u"by_billstate"_s },
    { u"服务进度："_s, u"by_serviceplan"_s }, { u"进度备注："_s, u"serviceplanremark"_s },
    { u"已登记时间："_s, u"by_regtime"_s }, { u"客户名称："_s, u"by_customer"_s }, { u"联系人："_s, u"linkman"_s },
    { u"联系电话："_s, u"phone"_s }, { u"地址："_s, u"adr"_s }, { QString(), QString() },
    { u"预约起始："_s, u"startordertime"_s }, { u"预约截至："_s, u"endordertime"_s }, { u"购买商场："_s, u"by_shop"_s },
    { u"商场单号："_s, u"shopno"_s }, { u"购买日期："_s, u"buydate"_s }, { u"购机发票："_s, u"invoiceno"_s },
    { u"物流公司："_s, u"by_delivery"_s }, { u"物流代收："_s, u"replaceamt"_s }, { u"车牌号码："_s, u"carno"_s },
    { u"自编号："_s, u"myno"_s }, { u"优先级："_s, u"by_priority"_s }, { u"业务部门："_s, u"by_department"_s },
    { u"业务员："_s, u"by_salesman"_s }, { u"制单人："_s, u"by_op"_s }, { u"备注："_s, u"remark"_s },
    { QString(), QString() }, { u"结算商场："_s, u"by_chargeshop"_s }, { u"商场费用："_s, u"shopamt"_s },
    { u"物流费用："_s, u"deliveryamt"_s }, { u"配送数量："_s, u"totalqty"_s }, { u"审核人："_s, u"by_emp"_s },
    { u"审核时间："_s, u"empdate"_s } };

// Kept apart from headFields because these become check boxes and are filled through listFlagOn
// instead of as text.
const QList<std::pair<QString, QString>> headFlags { { u"需回访客户标志"_s, u"needvisit"_s },
    { u"已回访客户标志"_s, u"visited"_s }, { u"商场已结算标志"_s, u"shopchargeflag"_s },
    { u"物流已结算标志"_s, u"deliverychargeflag"_s } };

// The three amounts and the total quantity, whose label and box are coloured.
bool maroon(const QString &field)
{
    return field == u"replaceamt"_s || field == u"shopamt"_s || field == u"deliveryamt"_s || field == u"totalqty"_s;
}
} // namespace

TForm_EX_Detail1::TForm_EX_Detail1(QWidget *owner) : BillViewer(owner, u"Form_EX_Detail1"_s, u"配送明细"_s)
{
    setMinimumSize(850, 500);
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"配送明细"_s);
    PageControl1->addTab(headPage(), u"基本信息"_s);
    for (const DetailTab &tab : detailTabs()) {
        // The name is made before the list is added, when the count still includes only the
        // earlier pages: the head page makes it 1, so the lists are DBGridEh1 to DBGridEh6.
        auto *list = named(new ListView(PageControl1), u"DBGridEh%1"_s.arg(PageControl1->count()));
        list->setAccessibleName(tab.caption);
        list->setColumns(tab.columns);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        PageControl1->addTab(list, tab.caption);
    }
    auto *close = plainButton(u"退出(&C)"_s, this, u"BitBtn1"_s);
    close->setAccessibleName(u"退出"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the pages are added, so building the tabs starts no query while BillId is
    // still unset. Going back to tab 0 loads nothing, as the head is filled by showEvent.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab > 0)
            LoadTab(tab);
    });
    resize(900, 540);
}

QWidget *TForm_EX_Detail1::headPage()
{
    auto *page = new QWidget(PageControl1);
    auto *grid = new QGridLayout(page);
    // The index alone gives the place: row i / 4, and a label and box column pair from i % 4 * 2.
    // 地址 is entry 10, so its label goes to row 2, column 4, and its box spans columns 5 to 7. The
    // empty entry after it keeps the next field from landing on that span, so a wide field must
    // stay third in its row and be followed by an empty one.
    for (int i = 0; i < headFields.size(); ++i) {
        const auto &[caption, field] = headFields.at(i);
        if (caption.isEmpty())
            continue;
        // The field name becomes the object name, which headBox searches for when the head is
        // filled.
        auto *box = named(new QLineEdit(page), field);
        box->setReadOnly(true);
        // Drops the colon at the end of the caption.
        box->setAccessibleName(caption.chopped(1));
        auto *label = new QLabel(caption, page);
        label->setBuddy(box);
        if (maroon(field)) {
            // Both roles are set because a label draws its text with WindowText and a line edit
            // with Text.
            for (QWidget *widget : std::initializer_list<QWidget *> { label, box }) {
                QPalette palette = widget->palette();
                palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
                palette.setColor(QPalette::Text, QColor(0x80, 0x00, 0x00));
                widget->setPalette(palette);
            }
        }
        const bool wide = field == u"adr"_s || field == u"remark"_s;
        grid->addWidget(label, i / 4, i % 4 * 2, Qt::AlignRight);
        grid->addWidget(box, i / 4, i % 4 * 2 + 1, 1, wide ? 3 : 1);
    }
    auto *flags = new QHBoxLayout;
    for (const auto &[caption, field] : headFlags) {
        auto *flag = named(new QCheckBox(caption, page), field);
        flag->setAccessibleName(caption);
        // A check box has no read-only mode, so it is disabled to keep the user from changing it.
        flag->setEnabled(false);
        flags->addWidget(flag);
    }
    // The flags go below the last row of boxes: 34 entries fill rows 0 to 8, and 34 / 4 + 1 gives
    // row 9, across all eight columns.
    grid->addLayout(flags, int(headFields.size()) / 4 + 1, 0, 1, 8);
    // An empty row after the flags takes the spare height, so the boxes stay together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

QLineEdit *TForm_EX_Detail1::headBox(const QString &field) const
{
    // Null when no box has that name.
    return findChild<QLineEdit *>(field);
}

ListView *TForm_EX_Detail1::tabList(int tab) const
{
    // Null for the head page, which is no ListView, and for a number without a page; LoadTab
    // relies on this to stop.
    return qobject_cast<ListView *>(PageControl1->widget(tab));
}

void TForm_EX_Detail1::showEvent(QShowEvent *event)
{
    BillViewer::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored, and must not read the head again.
    if (event->spontaneous())
        return;
    const std::optional<DataSet> head
        = queryRows({ 0, u"v_ex_express"_s, u"*"_s, u"expressid asc"_s, 1, u"expressid="_s + QString::number(BillId) });
    // When the query fails or finds no bill, the boxes keep their present content.
    if (!head || head->rowCount() == 0)
        return;
    for (const auto &[caption, field] : headFields) {
        // The placeholder entries have no field and therefore no box.
        if (QLineEdit *box = field.isEmpty() ? nullptr : headBox(field))
            box->setText(listCellText(head->value(0, field)));
    }
    for (const auto &[caption, field] : headFlags)
        findChild<QCheckBox *>(field)->setChecked(listFlagOn(head->value(0, field)));
}

void TForm_EX_Detail1::LoadTab(int tab)
{
    // For bill 57, tab 3 takes entry 2 and asks v_vi_visit for "billtype=0 and referbillid=57",
    // sorted by "visitid asc". An index out of range gives an empty DetailTab, but the check on
    // the list returns before it is used.
    const DetailTab shown = detailTabs().value(tab - 1);
    ListView *list = tabList(tab);
    if (!list)
        return;
    const std::optional<DataSet> rows
        = queryRows({ 0, shown.view, u"*"_s, shown.key + u" asc"_s, 1, shown.filter + QString::number(BillId) });
    // A failed query empties the list, so rows from an earlier load do not remain.
    list->setRows(rows.value_or(DataSet()));
}
