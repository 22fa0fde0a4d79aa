#include "repair/Rp_devicedetail_edit1.h"

#include "repair/Aa_trouble_select1.h"
#include "repair/Rp_repair_edit_boxes.h"
#include "repair/Rp_repair_edit_models.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "WireRowRequests.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_tree_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/TreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QVariant dateOf(const DateBox *box)
{
    return box->hasDate() ? QVariant(box->date().toString(u"yyyy-MM-dd"_s)) : QVariant();
}
}

TForm_RP_Devicedetail_Edit1::TForm_RP_Devicedetail_Edit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_RP_Devicedetail_Edit1"_s);
    setWindowTitle(u"维修产品"_s);
    setWindowFlags(fixedDialogFlags);
    buildBoxes();
    placeBoxes();
    addLookups();
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_RP_Devicedetail_Edit1::SpeedButton1Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm_RP_Devicedetail_Edit1::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm_RP_Devicedetail_Edit1::SpeedButton7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_RP_Devicedetail_Edit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_RP_Devicedetail_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_RP_Devicedetail_Edit1::buildBoxes()
{
    BoxBrand = repairLookupBox(this, u"BoxBrand"_s, u"产品品牌"_s);
    BoxGoodstype = repairLookupBox(this, u"BoxGoodstype"_s, u"产品类别"_s);
    BoxGoodsmodal = repairLookupBox(this, u"BoxGoodsmodal"_s, u"产品型号"_s);
    BoxShop = repairLookupBox(this, u"BoxShop"_s, u"购买商场"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"序列号1"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"序列号2"_s);
    Edit15 = repairLineBox(this, u"Edit15"_s, u"报称故障"_s);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"商场单号"_s);
    Edit10 = repairLineBox(this, u"Edit10"_s, u"购机发票"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"购买日期"_s);
    MaskEdit2 = repairDateBox(this, u"MaskEdit2"_s, u"生产日期"_s);
    MaskEdit3 = repairDateBox(this, u"MaskEdit3"_s, u"安装日期"_s);
    Edit12 = repairLineBox(this, u"Edit12"_s, u"时限(天)"_s);
    Edit14 = repairLineBox(this, u"Edit14"_s, u"业绩点"_s);
    CheckBox4 = repairFlagBox(this, u"CheckBox4"_s, u"需质检标志"_s);
    CheckBox1 = repairFlagBox(this, u"CheckBox1"_s, u"需取机标志"_s);
    CheckBox2 = repairFlagBox(this, u"CheckBox2"_s, u"需回访标志"_s);
    CheckBox3 = repairFlagBox(this, u"CheckBox3"_s, u"返修标志"_s);
    SpeedButton1 = toolButton(u"..."_s, this, u"SpeedButton1"_s);
    SpeedButton1->setToolTip(u"选择报称故障"_s);
    SpeedButton1->setAccessibleName(u"选择报称故障"_s);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton6 = toolButton(u"前一记录(&B)"_s, this, u"SpeedButton6"_s);
    SpeedButton7 = toolButton(u"后一记录(&N)"_s, this, u"SpeedButton7"_s);
    BitBtn1 = plainButton(u"保存新增(&S)"_s, this, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"保存退出(&A)"_s, this, u"BitBtn2"_s);
    BitBtn3 = plainButton(u"取消退出(&C)"_s, this, u"BitBtn3"_s);
    for (QWidget *button : std::initializer_list<QWidget *> { SpeedButton6, SpeedButton7, BitBtn1, BitBtn2, BitBtn3 })
        button->setAccessibleName(static_cast<QAbstractButton *>(button)->text().remove(u'&'));
    GoodsTypeTree = named(new TForm_AA_Tree_Select1(this), u"Form_AA_Tree_Select11"_s);
    GoodsTypeTree->hide();
}

void TForm_RP_Devicedetail_Edit1::placeBoxes()
{
    auto *boxes = new QGridLayout;
    const auto add = [boxes, this](int row, int column, const QString &label, QWidget *box) {
        auto *caption = new QLabel(label + u"："_s, this);
        caption->setBuddy(box);
        boxes->addWidget(caption, row, column * 2, Qt::AlignRight);
        boxes->addWidget(box, row, column * 2 + 1);
    };
    add(0, 0, u"产品品牌"_s, BoxBrand);
    add(0, 1, u"产品类别"_s, BoxGoodstype);
    add(1, 0, u"产品型号"_s, BoxGoodsmodal);
    add(1, 1, u"序列号1"_s, Edit4);
    add(2, 0, u"序列号2"_s, Edit9);
    auto *fault = new QHBoxLayout;
    fault->addWidget(Edit15);
    fault->addWidget(SpeedButton1);
    auto *faultLabel = new QLabel(u"报称故障："_s, this);
    faultLabel->setBuddy(Edit15);
    boxes->addWidget(faultLabel, 3, 0, Qt::AlignRight);
    boxes->addLayout(fault, 3, 1, 1, 3);
    add(4, 0, u"购买商场"_s, BoxShop);
    add(4, 1, u"商场单号"_s, Edit5);
    add(5, 0, u"购买日期"_s, MaskEdit1);
    add(5, 1, u"购机发票"_s, Edit10);
    add(6, 0, u"生产日期"_s, MaskEdit2);
    add(6, 1, u"安装日期"_s, MaskEdit3);
    add(7, 0, u"时限(天)"_s, Edit12);
    add(7, 1, u"业绩点"_s, Edit14);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *flag : { CheckBox4, CheckBox1, CheckBox2, CheckBox3 })
        flags->addWidget(flag);
    boxes->addLayout(flags, 8, 1, 1, 3);
    auto *buttons = new QVBoxLayout;
    for (QWidget *button : std::initializer_list<QWidget *> { SpeedButton6, SpeedButton7, BitBtn1, BitBtn2, BitBtn3 })
        buttons->addWidget(button);
    buttons->addStretch();
    auto *whole = new QHBoxLayout(this);
    whole->addLayout(boxes, 1);
    whole->addLayout(buttons);
    chainTabOrder({ BoxBrand, BoxGoodstype, BoxGoodsmodal, Edit4, Edit9, Edit15, BoxShop, Edit5, MaskEdit1, Edit10,
        MaskEdit2, MaskEdit3, Edit12, Edit14, CheckBox4, CheckBox1, CheckBox2, CheckBox3, BitBtn1, BitBtn2, BitBtn3,
        SpeedButton6, SpeedButton7 });
    for (QWidget *box : std::initializer_list<QWidget *> { BoxGoodstype, BoxGoodsmodal, BoxBrand, BoxShop, Edit4, Edit9,
             Edit15, Edit5, MaskEdit1, Edit10, MaskEdit2, MaskEdit3, Edit12, Edit14 })
        box->installEventFilter(this);
    for (LookupComboBox *combo : { BoxGoodstype, BoxGoodsmodal, BoxBrand, BoxShop })
        combo->lineEdit()->installEventFilter(this);
    resize(640, 340);
}

void TForm_RP_Devicedetail_Edit1::addLookups()
{
    m_types = new TreeLookupHost(GoodsTypeTree, BoxGoodstype, this);
    connect(GoodsTypeTree->TreeView1, &TreeView::keyActivated, this, &TForm_RP_Devicedetail_Edit1::ChooseGoodsType);
    // The model list's conditions follow the brand and category chosen when it drops down; the list asks again.
    connect(BoxGoodsmodal, &LookupComboBox::dropDown, this, [this] {
        ModelTextEdited = true;
        LookupTarget &model = m_names->target(m_modelTarget);
        model.baseCondition = model.chosenId != 0 ? QString() : modelConditions();
    });
    m_names = new LookupHost(new TForm_AA_One_Select1(this), this);
    connect(BoxGoodsmodal->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        ModelTextEdited = true;
        // An emptied box lists the models of the chosen brand and category.
        if (text.isEmpty())
            m_names->target(m_modelTarget).baseCondition = modelConditions();
    });
    m_brandTarget = m_names->addTarget({ .combo = BoxBrand,
        .table = u"aa_brand"_s,
        .keyField = u"brandid"_s,
        .baseCondition = u"useflag=0"_s,
        .filter = DictionaryFilter,
        .chosen = {},
        .emptyMessage = u"该品牌不存在，请重新选择！"_s });
    m_modelTarget = m_names->addTarget({ .combo = BoxGoodsmodal,
        .table = u"v_aa_goodsmodal"_s,
        .keyField = u"goodsid"_s,
        .baseCondition = {},
        .fields = u"top 10 *"_s,
        .filter = [this](const QString &quoted) { return modelFilter(quoted); },
        .chosen =
            [this](LookupListFrame *frame) {
                BoxGoodsmodal->setEditText(frame->currentValue(u"name"_s).toString());
                chooseModel(frame->currentValue(u"brandid"_s).toInt(), frame->currentValue(u"by_brand"_s).toString(),
                    frame->currentValue(u"goodstypeid"_s).toInt(), frame->currentValue(u"by_goodstype"_s).toString());
            } });
    m_shops = new LookupHost(new TForm_AA_Two_Select1(this), this);
    m_shops->addTarget({ .combo = BoxShop,
        .table = u"v_aa_company"_s,
        .keyField = u"companyid"_s,
        .baseCondition = u"shop=1"_s,
        .fields = u"top 10 *"_s,
        .orderBy = u"tablecode asc"_s,
        .filter = [](const QString &quoted) { return PartnerFilter(quoted, u"shop"_s); },
        .chosen = {},
        .emptyMessage = u"该购买商场不存在，请重新选择！"_s,
        .widthFactor = 2 });
}

int TForm_RP_Devicedetail_Edit1::brandId() const
{
    return m_names->target(m_brandTarget).chosenId;
}

int TForm_RP_Devicedetail_Edit1::goodsTypeId() const
{
    return m_types->chosenId();
}

int TForm_RP_Devicedetail_Edit1::goodsId() const
{
    return m_names->target(m_modelTarget).chosenId;
}

int TForm_RP_Devicedetail_Edit1::shopId() const
{
    return m_shops->target(0).chosenId;
}

QString TForm_RP_Devicedetail_Edit1::modelConditions() const
{
    return GoodsModelConditions(brandId(), goodsTypeId());
}

QString TForm_RP_Devicedetail_Edit1::modelFilter(const QString &quoted) const
{
    return GoodsModelFilter(modelConditions(), quoted);
}

// A chosen model brings its own brand and category; the time limit and performance points stay.
void TForm_RP_Devicedetail_Edit1::chooseModel(int brand, const QString &brandName, int type, const QString &typeName)
{
    m_names->target(m_brandTarget).chosenId = brand;
    BoxBrand->setEditText(brand != 0 ? brandName : QString());
    m_types->setChosenId(qMax(0, type));
    BoxGoodstype->setEditText(type > 0 ? typeName : QString());
}

void TForm_RP_Devicedetail_Edit1::ChooseGoodsType()
{
    const auto [timeLimit, points] = GoodsTypeDefaults(goodsTypeId(), WorkOrderKind::Repair);
    Edit12->setText(timeLimit);
    Edit14->setText(points);
    BoxGoodsmodal->setFocus();
}

void TForm_RP_Devicedetail_Edit1::BoxGoodsmodalExit()
{
    if (goodsId() != 0 || BoxGoodsmodal->currentText().isEmpty() || !ModelTextEdited)
        return;
    if (!MessageBoxes::question(this, u"该产品型号在产品目录中不存在，是否新增到产品目录中？"_s)) {
        ModelTextEdited = false;
        return;
    }
    addModel();
    if (goodsId() == 0)
        BoxGoodsmodal->setEditText(QString());
}

// The typed model joins the goods catalogue with the chosen brand and category.
void TForm_RP_Devicedetail_Edit1::addModel()
{
    m_names->target(m_modelTarget).chosenId
        = AddGoodsModel(this, BoxGoodsmodal->currentText(), brandId(), goodsTypeId());
}

void TForm_RP_Devicedetail_Edit1::ShowProductRow(int how)
{
    const auto value = [this](const char *field) { return DataSource1->value(CurrentRow, QString::fromLatin1(field)); };
    if (how == 0) {
        for (QLineEdit *box : { Edit4, Edit9, Edit15, Edit5, Edit10 })
            box->clear();
        for (LookupComboBox *box : { BoxBrand, BoxGoodstype, BoxGoodsmodal, BoxShop })
            box->setEditText(QString());
        for (DateBox *date : { MaskEdit1, MaskEdit2, MaskEdit3 })
            date->clear();
        Edit12->setText(QString::number(Session().RepairTimeLimit));
        Edit14->setText(u"0"_s);
        CheckBox1->setChecked(DefaultDelivery);
        CheckBox2->setChecked(DefaultVisit);
        CheckBox4->setChecked(DefaultQc);
        CheckBox3->setChecked(false);
    } else if (how == 1) {
        BoxBrand->setEditText(textOf(value("by_brand")));
        BoxGoodstype->setEditText(textOf(value("by_goodstype")));
        BoxGoodsmodal->setEditText(textOf(value("by_goodsmodal")));
        BoxShop->setEditText(textOf(value("by_shop")));
        const QList<std::pair<QLineEdit *, const char *>> texts { { Edit4, "sn1" }, { Edit9, "sn2" },
            { Edit15, "trouble" }, { Edit5, "shopno" }, { Edit10, "buyinvoiceno" } };
        for (const auto &[box, field] : texts)
            box->setText(textOf(value(field)));
        Edit12->setText(repairNumberText(value("timelimit")));
        Edit14->setText(repairNumberText(value("performancepoint")));
        CheckBox1->setChecked(value("needdelivery").toInt() != 0);
        CheckBox2->setChecked(value("needvisit").toInt() != 0);
        CheckBox3->setChecked(value("repeatrepair").toInt() != 0);
        CheckBox4->setChecked(value("needqc").toInt() != 0);
    }
    if (how != 0) {
        MaskEdit1->setValueOrNull(value("buydate"));
        MaskEdit2->setValueOrNull(value("producedate"));
        MaskEdit3->setValueOrNull(value("installdate"));
    }
    m_names->target(m_brandTarget).chosenId = how == 0 ? 0 : value("brandid").toInt();
    m_types->setChosenId(how == 0 ? 0 : value("goodstypeid").toInt());
    m_names->target(m_modelTarget).chosenId = how == 0 ? 0 : value("goodsid").toInt();
    m_shops->target(0).chosenId = how == 0 ? 0 : value("shopid").toInt();
    BoxBrand->setFocus();
    BoxBrand->lineEdit()->end(false);
}

// The first refusal of the boxes, in the order they are checked, with the box it concerns; no text when the row
// may be saved.
std::pair<QString, QWidget *> TForm_RP_Devicedetail_Edit1::refusal() const
{
    if (brandId() == 0)
        return { u"产品品牌不能为空，请重新选择！"_s, BoxBrand };
    const QList<std::tuple<QLineEdit *, int, QString>> limits { { Edit4, 100, u"序列号1太长！"_s },
        { Edit9, 100, u"序列号2太长！"_s }, { Edit15, 500, u"报称故障太长！"_s }, { Edit5, 50, u"商场单号太长！"_s },
        { Edit10, 50, u"购机发票太长！"_s } };
    for (const auto &[box, limit, text] : limits) {
        if (box->text().size() > limit)
            return { text, box };
    }
    return {};
}

QVariantMap TForm_RP_Devicedetail_Edit1::typedRow() const
{
    return { { u"by_brand"_s, BoxBrand->currentText() }, { u"brandid"_s, brandId() },
        { u"by_goodstype"_s, BoxGoodstype->currentText() }, { u"goodstypeid"_s, goodsTypeId() },
        { u"by_goodsmodal"_s, BoxGoodsmodal->currentText() }, { u"goodsid"_s, goodsId() }, { u"sn1"_s, Edit4->text() },
        { u"sn2"_s, Edit9->text() }, { u"trouble"_s, Edit15->text() }, { u"by_shop"_s, BoxShop->currentText() },
        { u"shopid"_s, shopId() }, { u"shopno"_s, Edit5->text() }, { u"buyinvoiceno"_s, Edit10->text() },
        { u"buydate"_s, dateOf(MaskEdit1) }, { u"producedate"_s, dateOf(MaskEdit2) },
        { u"installdate"_s, dateOf(MaskEdit3) }, { u"timelimit"_s, Edit12->text().toDouble() },
        { u"performancepoint"_s, Edit14->text().toDouble() }, { u"needdelivery"_s, CheckBox1->isChecked() ? 1 : 0 },
        { u"needvisit"_s, CheckBox2->isChecked() ? 1 : 0 }, { u"repeatrepair"_s, CheckBox3->isChecked() ? 1 : 0 },
        { u"needqc"_s, CheckBox4->isChecked() ? 1 : 0 } };
}

bool TForm_RP_Devicedetail_Edit1::SaveProductRow(bool asNew)
{
    // A save by an accelerator key leaves the number box without its exit check.
    for (QLineEdit *number : { Edit12, Edit14 })
        number->setText(repairCountText(number->text()));
    if (const auto [refused, box] = refusal(); !refused.isEmpty()) {
        InfoBox(refused);
        box->setFocus();
        return false;
    }
    const QVariantMap row = typedRow();
    if (asNew || EditMode == 0) {
        QVariantList values;
        for (const DataSet::Field &field : DataSource1->dataSet().fields())
            values.append(row.value(field.name));
        CurrentRow = DataSource1->appendDataRow(values);
    } else {
        DataSource1->setDataRow(CurrentRow, row);
    }
    if (asNew) {
        EditMode = 0;
        ShowProductRow(0);
    } else {
        ShowProductRow(2);
    }
    return true;
}

void TForm_RP_Devicedetail_Edit1::step(int offset)
{
    const int row = (EditMode == 0 ? DataSource1->rowCount() : CurrentRow) + offset;
    if (DataSource1->rowCount() == 0 || row < 0 || row >= DataSource1->rowCount())
        return;
    EditMode = 1;
    CurrentRow = row;
    ShowProductRow(1);
}

void TForm_RP_Devicedetail_Edit1::SpeedButton6Click()
{
    step(-1);
}

void TForm_RP_Devicedetail_Edit1::SpeedButton7Click()
{
    step(1);
}

void TForm_RP_Devicedetail_Edit1::BitBtn1Click()
{
    SaveProductRow(true);
}

void TForm_RP_Devicedetail_Edit1::BitBtn2Click()
{
    if (SaveProductRow(false))
        accept();
}

void TForm_RP_Devicedetail_Edit1::SpeedButton1Click()
{
    TForm_AA_Trouble_Select1 picker(this);
    if (picker.exec() != 1)
        return;
    Edit15->setText(JoinChosenTexts(picker, u"name"_s));
    BoxShop->setFocus();
}

void TForm_RP_Devicedetail_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_treeLoaded)
        return;
    m_treeLoaded = true;
    GoodsTypeTree->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
    ShowProductRow(EditMode == 0 || CurrentRow < 0 ? 0 : 1);
}

// Leaving a lookup box without a chosen entry empties it (unless the focus went into its list); the model box
// offers to add its model instead; the number boxes keep numbers of zero or more.
void TForm_RP_Devicedetail_Edit1::leaveBox(QObject *box)
{
    const QWidget *now = QApplication::focusWidget();
    if (now && (m_names->frame()->isAncestorOf(now) || m_shops->frame()->isAncestorOf(now)))
        return;
    if (box == BoxGoodsmodal)
        BoxGoodsmodalExit();
    else if (box == BoxBrand && brandId() == 0)
        BoxBrand->setEditText(QString());
    else if (box == BoxShop && shopId() == 0)
        BoxShop->setEditText(QString());
    else if (box == Edit12 || box == Edit14)
        static_cast<QLineEdit *>(box)->setText(repairCountText(static_cast<QLineEdit *>(box)->text()));
}

// Enter walks the boxes in their order; the lookup boxes' own hosts take it while their lists are open.
bool TForm_RP_Devicedetail_Edit1::enterPressed(QObject *box)
{
    if (box == BoxGoodstype || box == BoxGoodstype->lineEdit()) {
        BoxGoodsmodal->setFocus();
        return true;
    }
    if (box == Edit14) {
        (BitBtn1->isEnabled() ? BitBtn1 : BitBtn2->isEnabled() ? BitBtn2 : BitBtn3)->setFocus();
        return true;
    }
    if (qobject_cast<QLineEdit *>(box) || qobject_cast<DateBox *>(box)) {
        focusNextChild();
        return true;
    }
    return false;
}

bool TForm_RP_Devicedetail_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (leavesBox(event))
            leaveBox(watched);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        for (QWidget *frame : { static_cast<QWidget *>(m_names->frame()), static_cast<QWidget *>(m_shops->frame()) })
            frame->hide();
    } else if (isEnterKey(event)) {
        return enterPressed(watched);
    }
    return QDialog::eventFilter(watched, event);
}
