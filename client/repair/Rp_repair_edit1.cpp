#include "repair/Rp_repair_edit1.h"

#include "repair/Rp_repair_edit_boxes.h"
#include "repair/Rp_repair_edit_columns.h"
#include "repair/WorkOrderLookup.h"

#include "FormParts.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int smallestWidth = 840;
constexpr int smallestHeight = 540;

// The head columns whose ids the work-order head lookups keep.
std::optional<HeadLookup> headLookupOf(const QString &column)
{
    static const QHash<QString, HeadLookup> heads { { u"repairmodeid"_s, HeadLookup::RepairMode },
        { u"customerid"_s, HeadLookup::Customer }, { u"sourceid"_s, HeadLookup::Source },
        { u"priorityid"_s, HeadLookup::Priority }, { u"departmentid"_s, HeadLookup::Department },
        { u"salesmanid"_s, HeadLookup::Salesman } };
    const auto found = heads.constFind(column);
    return found == heads.constEnd() ? std::nullopt : std::optional(*found);
}

// The detail sets: grid, view, order.
struct DetailSource
{
    ListView *TForm_RP_Edit1::*grid;
    const char16_t *view;
    const char16_t *order;
};
constexpr DetailSource detailSources[] = {
    { &TForm_RP_Edit1::DBGridEh2, u"v_ir_servicedetail", u"servicedetailid asc" },
    { &TForm_RP_Edit1::DBGridEh3, u"v_ir_goodsdetail", u"goodsdetailid asc" },
    { &TForm_RP_Edit1::DBGridEh6, u"v_ir_technician", u"techniciandetailid asc" },
    { &TForm_RP_Edit1::DBGridEh7, u"v_ir_worklogdetail", u"worklogdetailid asc" },
};
}

TForm_RP_Edit1::TForm_RP_Edit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_RP_Edit1"_s);
    setWindowTitle(u"修改单据"_s);
    buildTop();
    buildHead();
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"单据内容"_s);
    placeHead();
    DBGridEh6 = named(new ListView(this), u"DBGridEh6"_s);
    DBGridEh2 = named(new ListView(this), u"DBGridEh2"_s);
    DBGridEh3 = named(new ListView(this), u"DBGridEh3"_s);
    DBGridEh7 = named(new ListView(this), u"DBGridEh7"_s);
    SpeedButton5 = toolButton(u"新增"_s, this, u"SpeedButton5"_s);
    SpeedButton6 = toolButton(u"删除"_s, this, u"SpeedButton6"_s);
    SpeedButton2 = toolButton(u"新增"_s, this, u"SpeedButton2"_s);
    SpeedButton3 = toolButton(u"删除"_s, this, u"SpeedButton3"_s);
    SpeedButton4 = toolButton(u"新增"_s, this, u"SpeedButton4"_s);
    SpeedButton9 = toolButton(u"删除"_s, this, u"SpeedButton9"_s);
    SpeedButton10 = toolButton(u"新增"_s, this, u"SpeedButton10"_s);
    SpeedButton11 = toolButton(u"删除"_s, this, u"SpeedButton11"_s);
    buildGridPage(DBGridEh6, SpeedButton5, SpeedButton6, u"技术员"_s);
    buildGridPage(DBGridEh2, SpeedButton2, SpeedButton3, u"服务项目"_s);
    QWidget *parts = buildGridPage(DBGridEh3, SpeedButton4, SpeedButton9, u"使用配件"_s);
    auto *note = new QLabel(u"提示：保内维修使用配件后自动生成一张废品入库单，因此入废品仓库为必填项。"_s, parts);
    static_cast<QBoxLayout *>(parts->layout())->insertWidget(1, note);
    buildGridPage(DBGridEh7, SpeedButton10, SpeedButton11, u"工作日志"_s);
    buildFaultPage();
    BitBtn1 = plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);
    BitBtn1->setAccessibleName(u"保存"_s);
    BitBtn3->setAccessibleName(u"退出"_s);
    declareGrids();
    addLookups();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn3);
    static_cast<QVBoxLayout *>(layout())->addWidget(PageControl1, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(bottom);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_RP_Edit1::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    chainTabOrder(enterOrder());
    setMinimumSize(smallestWidth, smallestHeight);
    resize(1000, 680);
}

void TForm_RP_Edit1::buildTop()
{
    auto *whole = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(u"维修单"_s, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    RadioButton1 = named(new QRadioButton(u"正式客户"_s, this), u"RadioButton1"_s);
    RadioButton2 = named(new QRadioButton(u"临时客户"_s, this), u"RadioButton2"_s);
    RadioButton1->setChecked(true);
    BillDateTime = repairLookupBox(this, u"BillDateTime"_s, u"登记时间"_s);
    BillDateTime->setMinimumWidth(170);
    Edit1 = repairLineBox(this, u"Edit1"_s, u"单据编号"_s);
    EditOP = repairLineBox(this, u"EditOP"_s, u"制单人"_s);
    for (QLineEdit *fixed : { Edit1, EditOP })
        setReadOnlyBox(fixed);
    top->addWidget(title);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addStretch();
    for (const auto &[caption, box] : std::initializer_list<std::pair<QString, QWidget *>> {
             { u"  登记时间："_s, BillDateTime }, { u"  单据编号："_s, Edit1 }, { u"  制单人："_s, EditOP } }) {
        top->addWidget(captionFor(caption, box, this));
        top->addWidget(box);
    }
    whole->addLayout(top);
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { SetCustomerKind(on); });
}

QWidget *TForm_RP_Edit1::buildGridPage(ListView *grid, QToolButton *add, QToolButton *remove, const QString &title)
{
    auto *page = new QWidget(PageControl1);
    page->setAccessibleName(title);
    grid->setAccessibleName(title);
    add->setAccessibleName(title + u"新增"_s);
    remove->setAccessibleName(title + u"删除"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    QHBoxLayout *tools = controlRow({ add, remove });
    tools->addStretch();
    layout->addLayout(tools);
    layout->addWidget(grid, 1);
    PageControl1->addTab(page, title);
    connect(remove, &QToolButton::clicked, this, [this, grid] { deleteLine(grid); });
    return page;
}

void TForm_RP_Edit1::buildFaultPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"TabSheet5"_s);
    page->setAccessibleName(u"检测故障与维修措施"_s);
    SpeedButton7 = toolButton(u"选择检测故障"_s, page, u"SpeedButton7"_s);
    SpeedButton8 = toolButton(u"选择维修措施"_s, page, u"SpeedButton8"_s);
    Memo2 = named(new QPlainTextEdit(page), u"Memo2"_s);
    Memo3 = named(new QPlainTextEdit(page), u"Memo3"_s);
    Memo2->setAccessibleName(u"检测故障"_s);
    Memo3->setAccessibleName(u"维修措施"_s);
    for (QPlainTextEdit *memo : { Memo2, Memo3 })
        memo->setTabChangesFocus(true);
    auto *layout = new QGridLayout(page);
    layout->addWidget(SpeedButton7, 0, 0, Qt::AlignLeft);
    layout->addWidget(Memo2, 1, 0);
    layout->addWidget(SpeedButton8, 0, 1, Qt::AlignLeft);
    layout->addWidget(Memo3, 1, 1);
    PageControl1->addTab(page, u"检测故障与维修措施"_s);
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { pickFaults(Memo2, u"name"_s, Memo3); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { pickFaults(Memo3, u"repairmeasure"_s, nullptr); });
}

// The head fields, four pairs of caption and box to a row, in the order Enter walks them.
void TForm_RP_Edit1::placeHead()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"TabSheet1"_s);
    page->setAccessibleName(u"单据信息"_s);
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(3);
    const QList<std::pair<QString, QWidget *>> fields { { u"维修方式："_s, BoxInstallmode },
        { u"客户名称："_s, BoxCustomer }, { u"联系人："_s, Edit7 }, { u"联系电话："_s, Edit8 }, { u"地址："_s, Edit11 },
        { u"客户欠款："_s, Edit6 }, { u"维修类别："_s, BoxBillType }, { u"预约起始："_s, StartOrder },
        { u"预约截至："_s, EndOrder }, { u"单据来源："_s, BoxSource }, { u"优先级："_s, BoxPriority },
        { u"业务部门："_s, BoxDepartment }, { u"业务员："_s, BoxSalesman }, { u"备注："_s, Edit2 },
        { u"产品品牌："_s, BoxBrand }, { u"产品类别："_s, BoxGoodstype }, { u"产品型号："_s, BoxGoodsmodal },
        { u"序列号1："_s, Edit4 }, { u"序列号2："_s, Edit9 }, { u"报称故障："_s, Edit15 }, { u"购买商场："_s, BoxShop },
        { u"商场单号："_s, Edit5 }, { u"购买日期："_s, MaskEdit1 }, { u"购机发票："_s, Edit10 },
        { u"生产日期："_s, MaskEdit2 }, { u"安装日期："_s, MaskEdit3 }, { u"保内厂商："_s, BoxProvider },
        { u"上门里程："_s, Edit13 }, { u"信息费结算对象："_s, BoxProviderinfo }, { u"信息费："_s, Edit16 },
        { u"服务进度："_s, BoxServiceplan }, { u"进度备注："_s, Edit18 }, { u"时限(天)："_s, Edit12 },
        { u"业绩点："_s, Edit14 }, { u"额外成本："_s, Edit17 }, { u"派工时间："_s, StartDate },
        { u"完工时间："_s, EndDate }, { u"维保截止："_s, MaskEdit4 }, { u"维保范围："_s, Edit3 },
        { u"返厂费用："_s, Edit19 } };
    int place = 0;
    for (const auto &[caption, box] : fields) {
        const int row = place / 4;
        const int column = place % 4 * 2;
        grid->addWidget(captionFor(caption, box, page), row, column, Qt::AlignRight);
        if (box == Edit4 || box == Edit15) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(box, 1);
            pair->addWidget(box == Edit4 ? static_cast<QWidget *>(LBSNCount) : SpeedButton1);
            grid->addLayout(pair, row, column + 1);
        } else {
            grid->addWidget(box, row, column + 1);
        }
        ++place;
    }
    auto *flags = new QHBoxLayout;
    for (QCheckBox *flag : { CheckBox4, CheckBox1, CheckBox2, CheckBox3 })
        flags->addWidget(flag);
    flags->addStretch();
    grid->addLayout(flags, place / 4 + 1, 1, 1, 7);
    grid->setRowStretch(place / 4 + 2, 1);
    for (int column = 1; column < 8; column += 2)
        grid->setColumnStretch(column, 1);
    PageControl1->addTab(page, u"单据信息"_s);
    GoodsTypeTree->setParent(this);
    GoodsTypeTree->hide();
}

// Enter (and Tab) walk the head in this order; a disabled box is passed over.
QList<QWidget *> TForm_RP_Edit1::enterOrder() const
{
    return { BoxInstallmode, BoxCustomer, Edit7, Edit8, Edit11, Edit6, BoxBillType, StartOrder, EndOrder, BoxSource,
        BoxPriority, BoxDepartment, BoxSalesman, Edit2, BoxBrand, BoxGoodstype, BoxGoodsmodal, Edit4, Edit9, Edit15,
        BoxShop, Edit5, MaskEdit1, Edit10, MaskEdit2, MaskEdit3, BoxProvider, Edit13, BoxProviderinfo, Edit16,
        BoxServiceplan, Edit18, Edit12, Edit14, Edit17, StartDate, EndDate, MaskEdit4, Edit3, Edit19, BitBtn1 };
}

int TForm_RP_Edit1::keptId(const QString &column) const
{
    if (column == u"goodstypeid"_s)
        return m_types->chosenId();
    if (const std::optional<HeadLookup> head = headLookupOf(column))
        return m_heads->id(*head);
    const auto found = m_lookupIds.constFind(column);
    return found == m_lookupIds.constEnd() ? 0 : found->first->target(found->second).chosenId;
}

void TForm_RP_Edit1::keepId(const QString &column, int id)
{
    if (column == u"goodstypeid"_s)
        m_types->setChosenId(qMax(0, id));
    else if (const std::optional<HeadLookup> head = headLookupOf(column))
        m_heads->set(*head, id, m_heads->box(*head)->currentText());
    else if (const auto found = m_lookupIds.constFind(column); found != m_lookupIds.constEnd())
        found->first->target(found->second).chosenId = id;
}

int TForm_RP_Edit1::billType() const
{
    return qMax(0, BoxBillType->currentIndex());
}

void TForm_RP_Edit1::LoadBill()
{
    const QString where = u"repairid="_s + QString::number(repairid);
    m_bill = QueryTable(0, u"v_rp_repair"_s, u"*"_s, u"repairid asc"_s, 1, where).value_or(DataSet());
}

// The four sets in their order; a failed read ends the loading and leaves the sets after it empty.
void TForm_RP_Edit1::LoadBillDetails()
{
    const QString where = u"repairid="_s + QString::number(repairid);
    for (const DetailSource &source : detailSources) {
        const std::optional<DataSet> rows
            = QueryTable(0, QString::fromUtf16(source.view), u"*"_s, QString::fromUtf16(source.order), 1, where);
        if (!rows)
            return;
        (this->*source.grid)->loadUnchanged(*rows);
    }
}

void TForm_RP_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GoodsTypeTree->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
    LoadBill();
    LoadBillDetails();
    if (m_bill.isEmpty()) {
        // Nothing to edit: the bill could not be read (deleted, or outside the operator's bills).
        InfoBox(u"单据不存在，可能已被删除！"_s);
        BitBtn1->setEnabled(false);
        return;
    }
    RadioButton2->setChecked(m_bill.value(0, u"customerid"_s).toInt() == 1);
    fillHead();
    BoxInstallmode->setFocus();
    BoxInstallmode->lineEdit()->end(false);
    if (EditMode == 200)
        lockSettlement();
    else
        lockPrices();
    if (keptId(u"goodsid"_s) == 0 && !BoxGoodsmodal->currentText().isEmpty())
        ModelTextEdited = false;
}

// Every head box from the bill's row: a lookup box shows the name and the form keeps the id beside it.
void TForm_RP_Edit1::fillHead()
{
    for (const RepairHeadColumn &head : RepairHeadColumns(*this)) {
        const QVariant value = m_bill.value(0, head.column);
        switch (head.kind) {
        case RepairHeadKind::Id:
            keepId(head.column, value.toInt());
            static_cast<QComboBox *>(head.box)->setEditText(listCellText(m_bill.value(0, head.shown)));
            break;
        case RepairHeadKind::Model:
            break;
        case RepairHeadKind::BillType:
            BoxBillType->setCurrentIndex(qBound(0, value.toInt(), 3));
            break;
        case RepairHeadKind::Number:
            static_cast<QLineEdit *>(head.box)->setText(repairNumberText(value));
            break;
        case RepairHeadKind::Date:
            // A picker without a stored date stands blank over today's date.
            static_cast<DateBox *>(head.box)->setValueOrNull(value.toString().isEmpty() ? QVariant() : value);
            break;
        case RepairHeadKind::Flag:
            static_cast<QCheckBox *>(head.box)->setChecked(listFlagOn(value));
            break;
        case RepairHeadKind::DateTimeBox:
        case RepairHeadKind::Text:
            setBoxText(head.box, listCellText(value));
            break;
        }
    }
    Edit1->setText(listCellText(m_bill.value(0, u"billcode"_s)));
    EditOP->setText(listCellText(m_bill.value(0, u"by_op"_s)));
    Edit6->setText(repairNumberText(m_bill.value(0, u"by_customerbalance"_s)));
    LBSNCount->setText(QString::number(Edit4->text().size()));
}

void TForm_RP_Edit1::lockSettlement()
{
    for (QWidget *box : std::initializer_list<QWidget *> { RadioButton1, RadioButton2, BoxCustomer, BoxShop,
             BoxProvider, BoxProviderinfo, StartDate, EndDate, SpeedButton5, SpeedButton6, SpeedButton2, SpeedButton3,
             SpeedButton4, SpeedButton9, SpeedButton10, SpeedButton11 })
        box->setEnabled(false);
    for (QLineEdit *amount : { Edit16, Edit17, Edit19 })
        setReadOnlyBox(amount);
    for (ListView *grid : { DBGridEh2, DBGridEh3, DBGridEh7 })
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The price, discount and amount columns of an operator restricted to reading prices; the maker and the
// information-fee party that the account set fixes.
void TForm_RP_Edit1::lockPrices()
{
    m_pricesLocked = IsRestricted(u"2401902"_s);
    if (m_pricesLocked) {
        declarePriceGrid(DBGridEh2, false);
        declarePriceGrid(DBGridEh3, true);
    }
    BoxProvider->setEnabled(Session().SettingAutoP == 0);
    BoxProviderinfo->setEnabled(Session().SettingAutoI == 0);
}

void TForm_RP_Edit1::SetCustomerKind(bool temporary)
{
    BoxCustomer->setEnabled(!temporary);
    setButtonFace(BoxCustomer, temporary);
    keepId(u"customerid"_s, temporary ? 1 : 0);
    if (!m_shown || m_bill.isEmpty())
        return;
    if (!temporary) {
        BoxCustomer->setEditText(QString());
        BoxCustomer->setFocus();
        return;
    }
    BoxCustomer->setEditText(u"临时客户"_s);
    for (QLineEdit *box : { Edit7, Edit8, Edit11 })
        box->clear();
    Edit6->setText(u"0"_s);
    BoxBillType->setFocus();
}

void TForm_RP_Edit1::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    GoodsTypeTree->hide();
}

void TForm_RP_Edit1::BitBtn1Click()
{
    if (!SaveBill())
        return;
    Saved = true;
    accept();
}

bool EditRepairBill(QWidget *owner, int repairId, int mode)
{
    const bool dispatch = mode == 0;
    if (!HasRight(dispatch ? u"1500103"_s : u"1600114"_s)) {
        InfoBox(MissingRightText(dispatch ? u"维修调度"_s : u"维修结算"_s, u"修改单据"_s));
        return false;
    }
    TForm_RP_Edit1 editor(owner);
    editor.repairid = repairId;
    editor.EditMode = mode;
    editor.exec();
    return editor.Saved;
}
