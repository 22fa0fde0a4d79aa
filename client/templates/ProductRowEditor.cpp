/*
 * Edits one appliance row of a work order in a dialog and posts it into the row model the opener
 * attached, without a server save of its own. The constructor makes the boxes; a derived kind then
 * registers its flags and dates and calls placeBoxes, which lays everything out and builds the
 * lookup lists. The first show loads the category tree and fills the form through ShowProductRow.
 * A save runs refusal, then typedRow, then writes to DataSource1. The chosen ids live in the
 * lookup hosts and not in the boxes, so text and id have to be set together whenever a row, a
 * model or a blank form is shown.
 */
#include "templates/ProductRowEditor.h"

#include "templates/Rp_repair_edit_boxes.h"
#include "templates/Rp_repair_edit_models.h"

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

// Gives the date as text, or a null variant for an empty box; ShowProductRow hands the stored
// value back to setValueOrNull.
QVariant dateOf(const DateBox *box)
{
    return box->hasDate() ? QVariant(box->date().toString(u"yyyy-MM-dd"_s)) : QVariant();
}
}

// buildBoxes has to come before the connects, which need its buttons. The lookup hosts are still
// null when this constructor ends: placeBoxes must run before the first show, because
// ShowProductRow and the id getters use them.
ProductRowEditor::ProductRowEditor(QWidget *owner, ProductRowDeclaration declaration)
    : QDialog(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.title);
    setWindowFlags(fixedDialogFlags);
    buildBoxes();
    connect(SpeedButton1, &QToolButton::clicked, this, &ProductRowEditor::SpeedButton1Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &ProductRowEditor::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &ProductRowEditor::SpeedButton7Click);
    connect(BitBtn1, &QPushButton::clicked, this, &ProductRowEditor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ProductRowEditor::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates the boxes without placing them. Edit12, Edit14 and CheckBox2 get a place in the grid
// only when the derived kind passes them to placeBoxes in `tail` or registers them with addFlag.
void ProductRowEditor::buildBoxes()
{
    BoxBrand = repairLookupBox(this, u"BoxBrand"_s, u"产品品牌"_s);
    BoxGoodstype = repairLookupBox(this, u"BoxGoodstype"_s, u"产品类别"_s);
    BoxGoodsmodal = repairLookupBox(this, u"BoxGoodsmodal"_s, u"产品型号"_s);
    BoxShop = repairLookupBox(this, u"BoxShop"_s, u"购买商场"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"序列号1"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"序列号2"_s);
    Edit15 = repairLineBox(this, u"Edit15"_s, m_declaration.contentCaption);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"商场单号"_s);
    Edit10 = repairLineBox(this, u"Edit10"_s, u"购机发票"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"购买日期"_s);
    MaskEdit2 = repairDateBox(this, u"MaskEdit2"_s, u"生产日期"_s);
    Edit12 = repairLineBox(this, u"Edit12"_s, u"时限(天)"_s);
    Edit14 = repairLineBox(this, u"Edit14"_s, u"业绩点"_s);
    CheckBox2 = repairFlagBox(this, u"CheckBox2"_s, u"需回访标志"_s);
    SpeedButton1 = toolButton(u"..."_s, this, u"SpeedButton1"_s);
    SpeedButton1->setToolTip(u"选择"_s + m_declaration.contentCaption);
    SpeedButton1->setAccessibleName(u"选择"_s + m_declaration.contentCaption);
    // A click on the picker button leaves the focus where it was, so it does not set off the leave
    // checks of the current box.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton6 = toolButton(u"前一记录(&B)"_s, this, u"SpeedButton6"_s);
    SpeedButton7 = toolButton(u"后一记录(&N)"_s, this, u"SpeedButton7"_s);
    BitBtn1 = plainButton(u"保存新增(&S)"_s, this, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"保存退出(&A)"_s, this, u"BitBtn2"_s);
    BitBtn3 = plainButton(u"取消退出(&C)"_s, this, u"BitBtn3"_s);
    // The accessible name drops the accelerator mark: "保存新增(&S)" is announced as "保存新增(S)".
    for (QWidget *button : std::initializer_list<QWidget *> { SpeedButton6, SpeedButton7, BitBtn1, BitBtn2, BitBtn3 })
        button->setAccessibleName(static_cast<QAbstractButton *>(button)->text().remove(u'&'));
    GoodsTypeTree = named(new TForm_AA_Tree_Select1(this), u"Form_AA_Tree_Select11"_s);
    GoodsTypeTree->hide();
    // This caption is made here and not in placeBoxes, so that setGoodsTypeRequired can colour it
    // before the layout exists.
    GoodsTypeLabel = captionFor(u"产品类别："_s, BoxGoodstype, this);
}

// Call it before placeBoxes, which reads m_flags for the layout and the tab order. `byDefault` is
// asked anew each time the form is cleared, so it may depend on state that changes while the
// editor is open.
void ProductRowEditor::addFlag(QCheckBox *box, const QString &field, std::function<bool()> byDefault)
{
    m_flags.append({ box, field, std::move(byDefault) });
}

// Registers the date for loading, clearing and saving only; to be seen, the box must also be in
// the `tail` given to placeBoxes.
void ProductRowEditor::addDate(DateBox *box, const QString &field)
{
    m_dates.append({ box, field });
}

// refusal reads the same flag, so the red caption and the check at saving agree.
void ProductRowEditor::setGoodsTypeRequired(bool required)
{
    m_goodsTypeRequired = required;
    QPalette palette = GoodsTypeLabel->palette();
    palette.setColor(QPalette::WindowText, required ? QColor(Qt::red) : palette.color(QPalette::Text));
    GoodsTypeLabel->setPalette(palette);
}

void ProductRowEditor::placeBoxes(const QList<std::pair<QString, QWidget *>> &tail)
{
    auto *boxes = new QGridLayout;
    // Each logical column takes two grid columns, caption and box: column 1 puts its caption in
    // grid column 2 and its box in 3.
    const auto add = [boxes, this](int row, int column, const QString &label, QWidget *box) {
        boxes->addWidget(captionFor(label + u"："_s, box, this), row, column * 2, Qt::AlignRight);
        boxes->addWidget(box, row, column * 2 + 1);
    };
    add(0, 0, u"产品品牌"_s, BoxBrand);
    // The category goes in by hand because its caption already exists; `add` would make a second
    // one.
    boxes->addWidget(GoodsTypeLabel, 0, 2, Qt::AlignRight);
    boxes->addWidget(BoxGoodstype, 0, 3);
    add(1, 0, u"产品型号"_s, BoxGoodsmodal);
    add(1, 1, u"序列号1"_s, Edit4);
    add(2, 0, u"序列号2"_s, Edit9);
    auto *content = new QHBoxLayout;
    content->addWidget(Edit15);
    content->addWidget(SpeedButton1);
    boxes->addWidget(captionFor(m_declaration.contentCaption + u"："_s, Edit15, this), 3, 0, Qt::AlignRight);
    boxes->addLayout(content, 3, 1, 1, 3);
    add(4, 0, u"购买商场"_s, BoxShop);
    add(4, 1, u"商场单号"_s, Edit5);
    add(5, 0, u"购买日期"_s, MaskEdit1);
    add(5, 1, u"购机发票"_s, Edit10);
    add(6, 0, u"生产日期"_s, MaskEdit2);
    // The first tail box fills the free right half of row 6, and the rest go left, right from row
    // 7 on. For i = 0 this gives row 6, column 1; for i = 1 row 7, column 0; for i = 2 row 7,
    // column 1.
    for (qsizetype i = 0; i < tail.size(); ++i)
        add(6 + int((i + 1) / 2), int((i + 1) % 2), tail.at(i).first, tail.at(i).second);
    auto *flags = new QHBoxLayout;
    for (const Flag &flag : m_flags)
        flags->addWidget(flag.box);
    // One row below the last tail box: with two or three tail boxes that box is in row 7 and the
    // flags go to row 8; with none or one they go to row 7.
    boxes->addLayout(flags, 7 + int(tail.size() / 2), 1, 1, 3);
    auto *buttons = new QVBoxLayout;
    for (QWidget *button : std::initializer_list<QWidget *> { SpeedButton6, SpeedButton7, BitBtn1, BitBtn2, BitBtn3 })
        buttons->addWidget(button);
    buttons->addStretch();
    auto *whole = new QHBoxLayout(this);
    whole->addLayout(boxes, 1);
    whole->addLayout(buttons);
    QList<QWidget *> order { BoxBrand, BoxGoodstype, BoxGoodsmodal, Edit4, Edit9, Edit15, BoxShop, Edit5, MaskEdit1,
        Edit10, MaskEdit2 };
    for (const auto &[label, box] : tail)
        order.append(box);
    for (const Flag &flag : m_flags)
        order.append(flag.box);
    // The save buttons come before the record buttons in the tab order, although they stand below
    // them on screen.
    order << BitBtn1 << BitBtn2 << BitBtn3 << SpeedButton6 << SpeedButton7;
    chainTabOrder(order);
    // Check boxes are QAbstractButtons too, so flags and buttons stay out of the filter and keep
    // their own handling of Enter.
    for (QWidget *box : order) {
        if (!qobject_cast<QAbstractButton *>(box))
            box->installEventFilter(this);
    }
    // The inner line edits are watched as well, since enterPressed recognises Enter by the
    // QLineEdit type; leaveBox, in contrast, compares with the combo boxes themselves.
    for (LookupComboBox *combo : { BoxGoodstype, BoxGoodsmodal, BoxBrand, BoxShop })
        combo->lineEdit()->installEventFilter(this);
    // The lists' own key and focus handling comes before the editor's.
    addLookups();
    resize(640, 340);
}

// Has to follow the installEventFilter calls in placeBoxes: Qt asks the filter installed last
// first, so a host created here can take a key before eventFilter sees it.
void ProductRowEditor::addLookups()
{
    // The host is built before the connect below. Qt runs slots in the order of connection, and
    // ChooseGoodsType reads the id that the host holds.
    m_types = new TreeLookupHost(GoodsTypeTree, BoxGoodstype, this);
    connect(GoodsTypeTree->TreeView1, &TreeView::keyActivated, this, &ProductRowEditor::ChooseGoodsType);
    // The model list's conditions follow the brand and category chosen when it drops down; the list asks again.
    connect(BoxGoodsmodal, &LookupComboBox::dropDown, this, [this] {
        ModelTextEdited = true;
        LookupTarget &model = m_names->target(m_modelTarget);
        // With a model already chosen the list opens without limits, so that another brand's model
        // can replace it; otherwise it is narrowed to the current brand and category.
        model.baseCondition = model.chosenId != 0 ? QString() : modelConditions();
    });
    // Brand and model share one host and one list frame and are told apart by the target numbers
    // that addTarget returns. The lambda above may name m_names earlier, as it reads the member
    // only when it runs.
    m_names = new LookupHost(new TForm_AA_One_Select1(this), this);
    connect(BoxGoodsmodal->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // New typing arms the offer to add the model again after the operator has declined it.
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
    // The base condition starts empty because it depends on the brand and category; the drop-down
    // and an emptied box set it just in time.
    m_modelTarget = m_names->addTarget({ .combo = BoxGoodsmodal,
        .table = u"v_aa_goodsmodal"_s,
        .keyField = u"goodsid"_s,
        .baseCondition = {},
        .fields = u"top 10 *"_s,
        .filter = [this](const QString &quoted) { return modelFilter(quoted); },
        .chosen =
            [this](LookupListFrame *frame) {
                // The text goes in first, then chooseModel brings brand and category into line
                // with the model, so the three cannot contradict each other after a pick.
                BoxGoodsmodal->setEditText(PickedGoodsModel(frame));
                chooseModel(frame->currentValue(u"brandid"_s).toInt(), frame->currentValue(u"by_brand"_s).toString(),
                    frame->currentValue(u"goodstypeid"_s).toInt(), frame->currentValue(u"by_goodstype"_s).toString());
            } });
    // The shop box is the sole target of this host, and shopId and ShowProductRow therefore
    // address it as target 0.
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

// The four id getters read the hosts, which exist only after addLookups; 0 means that the text in
// the box stands for no chosen entry.
int ProductRowEditor::brandId() const
{
    return m_names->target(m_brandTarget).chosenId;
}

int ProductRowEditor::goodsTypeId() const
{
    return m_types->chosenId();
}

int ProductRowEditor::goodsId() const
{
    return m_names->target(m_modelTarget).chosenId;
}

int ProductRowEditor::shopId() const
{
    return m_shops->target(0).chosenId;
}

// Worked out from the current ids at each call, so a changed brand or category counts at the next
// search without any refresh.
QString ProductRowEditor::modelConditions() const
{
    return GoodsModelConditions(brandId(), goodsTypeId());
}

QString ProductRowEditor::modelFilter(const QString &quoted) const
{
    return GoodsModelFilter(modelConditions(), quoted);
}

// A chosen model brings its own brand and category; the time limit and performance points stay.
void ProductRowEditor::chooseModel(int brand, const QString &brandName, int type, const QString &typeName)
{
    m_names->target(m_brandTarget).chosenId = brand;
    BoxBrand->setEditText(brand != 0 ? brandName : QString());
    // A negative category is stored as 0, and its text is left blank to match: type -1 gives id 0
    // and an empty box.
    m_types->setChosenId(qMax(0, type));
    BoxGoodstype->setEditText(type > 0 ? typeName : QString());
}

// Replaces whatever stood in the time limit and points boxes with the category's defaults, then
// moves on to the model box.
void ProductRowEditor::ChooseGoodsType()
{
    const auto [timeLimit, points] = GoodsTypeDefaults(goodsTypeId(), m_declaration.kind);
    Edit12->setText(timeLimit);
    Edit14->setText(points);
    BoxGoodsmodal->setFocus();
}

// Asks only when there is text, no chosen id and typing or a drop-down since the last refusal.
// Declining keeps the typed name, which is then saved with goodsid 0, and clears ModelTextEdited
// so that the question does not return at each exit. If adding yields no id, the text is emptied.
void ProductRowEditor::BoxGoodsmodalExit()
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
void ProductRowEditor::addModel()
{
    // The returned id becomes the chosen model; 0 counts as not added, which BoxGoodsmodalExit
    // tests right after this call.
    m_names->target(m_modelTarget).chosenId
        = AddGoodsModel(this, BoxGoodsmodal->currentText(), brandId(), goodsTypeId());
}

void ProductRowEditor::ShowProductRow(int how)
{
    // Used for modes 1 and 2 only: in mode 0 CurrentRow may be -1, and no cell is read.
    const auto value = [this](const QString &field) { return DataSource1->value(CurrentRow, field); };
    if (how == 0) {
        for (QLineEdit *box : { Edit4, Edit9, Edit15, Edit5, Edit10 })
            box->clear();
        for (LookupComboBox *box : { BoxBrand, BoxGoodstype, BoxGoodsmodal, BoxShop })
            box->setEditText(QString());
        for (DateBox *date : { MaskEdit1, MaskEdit2 })
            date->clear();
        for (const auto &[date, field] : m_dates)
            date->clear();
        // A new row starts from the session's limit for this kind of order; choosing a category
        // later replaces it.
        const double timeLimit
            = m_declaration.kind == WorkOrderKind::Repair ? Session().RepairTimeLimit : Session().InstallTimeLimit;
        Edit12->setText(QString::number(timeLimit));
        Edit14->setText(u"0"_s);
        for (const Flag &flag : m_flags)
            flag.box->setChecked(flag.byDefault());
    } else if (how == 1) {
        showRowTexts();
        for (const Flag &flag : m_flags)
            flag.box->setChecked(value(flag.field).toInt() != 0);
    }
    // Mode 2 refreshes dates and ids but leaves texts and flags alone, since the form still shows
    // what was just posted.
    if (how != 0) {
        MaskEdit1->setValueOrNull(value(u"buydate"_s));
        MaskEdit2->setValueOrNull(value(u"producedate"_s));
        for (const auto &[date, field] : m_dates)
            date->setValueOrNull(value(field));
    }
    // All four ids are set in each mode. An id left from the previous row would otherwise be saved
    // beside the text of this one.
    m_names->target(m_brandTarget).chosenId = how == 0 ? 0 : value(u"brandid"_s).toInt();
    m_types->setChosenId(how == 0 ? 0 : value(u"goodstypeid"_s).toInt());
    m_names->target(m_modelTarget).chosenId = how == 0 ? 0 : value(u"goodsid"_s).toInt();
    m_shops->target(0).chosenId = how == 0 ? 0 : value(u"shopid"_s).toInt();
    ModelTextEdited = true;
    BoxBrand->setFocus();
    BoxBrand->lineEdit()->end(false);
}

// The content text uses the field named by the declaration, the same one typedRow writes, so both
// kinds of order share this code.
void ProductRowEditor::showRowTexts()
{
    const QList<std::pair<QWidget *, QString>> texts { { BoxBrand, u"by_brand"_s }, { BoxGoodstype, u"by_goodstype"_s },
        { BoxGoodsmodal, u"by_goodsmodal"_s }, { BoxShop, u"by_shop"_s }, { Edit4, u"sn1"_s }, { Edit9, u"sn2"_s },
        { Edit15, m_declaration.contentField }, { Edit5, u"shopno"_s }, { Edit10, u"buyinvoiceno"_s } };
    for (const auto &[box, field] : texts)
        setBoxText(box, textOf(DataSource1->value(CurrentRow, field)));
    Edit12->setText(repairNumberText(DataSource1->value(CurrentRow, u"timelimit"_s)));
    Edit14->setText(repairNumberText(DataSource1->value(CurrentRow, u"performancepoint"_s)));
}

// The first refusal of the boxes, in the order they are checked, with the box it concerns; no text when the row
// may be saved.
std::pair<QString, QWidget *> ProductRowEditor::refusal() const
{
    if (brandId() == 0)
        return { u"产品品牌不能为空，请重新选择！"_s, BoxBrand };
    if (m_goodsTypeRequired && goodsTypeId() == 0)
        return { u"产品类别不能为空，请重新选择！"_s, BoxGoodstype };
    // The limits count UTF-16 units and include the bound: a serial number of 100 passes, one of
    // 101 is refused.
    const QList<std::tuple<QLineEdit *, int, QString>> limits { { Edit4, 100, u"序列号1太长！"_s },
        { Edit9, 100, u"序列号2太长！"_s }, { Edit15, 500, m_declaration.contentTooLong },
        { Edit5, 50, u"商场单号太长！"_s }, { Edit10, 50, u"购机发票太长！"_s } };
    for (const auto &[box, limit, text] : limits) {
        if (box->text().size() > limit)
            return { text, box };
    }
    // The box is null here, so a caller must test the text before touching it.
    return {};
}

// The keys are the field names of the row model. A field missing here is appended as an empty
// value by SaveProductRow, so a new box needs an entry both here and in showRowTexts.
QVariantMap ProductRowEditor::typedRow() const
{
    QVariantMap row { { u"by_brand"_s, BoxBrand->currentText() }, { u"brandid"_s, brandId() },
        { u"by_goodstype"_s, BoxGoodstype->currentText() }, { u"goodstypeid"_s, goodsTypeId() },
        { u"by_goodsmodal"_s, BoxGoodsmodal->currentText() }, { u"goodsid"_s, goodsId() }, { u"sn1"_s, Edit4->text() },
        { u"sn2"_s, Edit9->text() }, { m_declaration.contentField, Edit15->text() },
        { u"by_shop"_s, BoxShop->currentText() }, { u"shopid"_s, shopId() }, { u"shopno"_s, Edit5->text() },
        { u"buyinvoiceno"_s, Edit10->text() }, { u"buydate"_s, dateOf(MaskEdit1) },
        { u"producedate"_s, dateOf(MaskEdit2) }, { u"timelimit"_s, Edit12->text().toDouble() },
        { u"performancepoint"_s, Edit14->text().toDouble() } };
    for (const auto &[date, field] : m_dates)
        row.insert(field, dateOf(date));
    for (const Flag &flag : m_flags)
        row.insert(flag.field, flag.box->isChecked() ? 1 : 0);
    return row;
}

// Normalises the numbers, checks, then posts. `asNew` appends even while an existing row is on
// show, which leaves that row as it was and adds a second one with the typed values.
bool ProductRowEditor::SaveProductRow(bool asNew)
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
        // appendDataRow takes its values by position, so they are put into the order of the data
        // set's fields; setDataRow below takes them by name.
        QVariantList values;
        for (const DataSet::Field &field : DataSource1->dataSet().fields())
            values.append(row.value(field.name));
        CurrentRow = DataSource1->appendDataRow(values);
    } else {
        DataSource1->setDataRow(CurrentRow, row);
    }
    if (asNew) {
        // Back to mode 0 with a blank form, ready for the next appliance.
        EditMode = 0;
        ShowProductRow(0);
    } else {
        ShowProductRow(2);
    }
    return true;
}

void ProductRowEditor::step(int offset)
{
    // A new row counts as standing behind the last one. With three rows, stepping back from it
    // gives 3 - 1 = 2, the last row, while stepping forward gives 4 and is ignored.
    const int row = (EditMode == 0 ? DataSource1->rowCount() : CurrentRow) + offset;
    if (DataSource1->rowCount() == 0 || row < 0 || row >= DataSource1->rowCount())
        return;
    EditMode = 1;
    CurrentRow = row;
    ShowProductRow(1);
}

void ProductRowEditor::SpeedButton6Click()
{
    step(-1);
}

void ProductRowEditor::SpeedButton7Click()
{
    step(1);
}

void ProductRowEditor::BitBtn1Click()
{
    // The result is not needed: the dialog stays open after a refusal and after a save.
    SaveProductRow(true);
}

void ProductRowEditor::BitBtn2Click()
{
    if (SaveProductRow(false))
        accept();
}

void ProductRowEditor::SpeedButton1Click()
{
    // A cancelled picker leaves the text alone; a pick replaces all of it. Its length is checked
    // at saving, not here.
    const std::optional<PickedRows> picked = pick(m_declaration.contentPicker, this);
    if (!picked)
        return;
    Edit15->setText(JoinChosenTexts(*picked, u"name"_s));
    BoxShop->setFocus();
}

void ProductRowEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading and the first fill happen once. Showing the dialog again keeps its contents, so the
    // opener has to set DataSource1, CurrentRow and EditMode before the first show.
    if (m_treeLoaded)
        return;
    m_treeLoaded = true;
    GoodsTypeTree->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
    ShowProductRow(EditMode == 0 || CurrentRow < 0 ? 0 : 1);
}

// Leaving a lookup box without a chosen entry empties it (unless the focus went into its list); the model box
// offers to add its model instead; the number boxes keep numbers of zero or more.
void ProductRowEditor::leaveBox(QObject *box)
{
    // Qt has already moved the focus when FocusOut arrives, so this is the widget being entered;
    // it is null when the focus went to no widget of the program.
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
bool ProductRowEditor::enterPressed(QObject *box)
{
    if (box == BoxGoodstype || box == BoxGoodstype->lineEdit()) {
        BoxGoodsmodal->setFocus();
        return true;
    }
    // Edit14 is treated as the end of the Enter path, so Enter goes to the first enabled save
    // button, or to cancel when both are disabled.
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

bool ProductRowEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The focus-out is passed on after the checks, because the box still needs it for its own
    // work.
    if (event->type() == QEvent::FocusOut) {
        if (leavesBox(event))
            leaveBox(watched);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // Tab closes both lists but is not consumed, so the focus still moves to the next box.
        for (QWidget *frame : { static_cast<QWidget *>(m_names->frame()), static_cast<QWidget *>(m_shops->frame()) })
            frame->hide();
    } else if (isEnterKey(event)) {
        return enterPressed(watched);
    }
    return QDialog::eventFilter(watched, event);
}
