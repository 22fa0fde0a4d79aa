// The head boxes of the work-order bill editors as the operator edits them: their lookups, the date-time boxes with
// their picker, the number boxes' exit check and the Enter order.

#include "templates/WorkOrderEditor.h"

#include "templates/Rp_repair_edit_boxes.h"
#include "templates/Rp_repair_edit_models.h"
#include "templates/WorkOrderLookup.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_tree_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/Xt_datetime_select1.h"
#include "kit/DateBox.h"
#include "kit/TreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Creates the head's input boxes, ties them to their lookup lists and polices what each holds as
// the focus moves on. buildHead runs first and needs BillDateTime already made; addLookups then
// works on the finished boxes, registers the list targets and installs this form as their event
// filter. From there eventFilter drives the rest: a lost focus goes to leaveBox and its exit
// checks, Enter to enterPressed. A lookup box's visible text is only a caption; what counts is the
// id read with keptId and written with keepId, 0 meaning nothing chosen, and much of the code
// keeps the two in step.
void WorkOrderEditor::buildHead()
{
    BoxInstallmode = repairLookupBox(this, u"BoxInstallmode"_s, m_declaration.modeCaption);
    BoxCustomer = repairLookupBox(this, u"BoxCustomer"_s, u"客户名称"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"联系人"_s);
    Edit8 = repairLineBox(this, u"Edit8"_s, u"联系电话"_s);
    Edit11 = repairLineBox(this, u"Edit11"_s, u"地址"_s);
    Edit11->setToolTip(u"双击选择地址"_s);
    Edit6 = repairLineBox(this, u"Edit6"_s, u"客户欠款"_s);
    // The debt belongs to the chosen customer and is filled by the customer lookup, so the
    // operator cannot type in it.
    setReadOnlyBox(Edit6);
    BoxBillType = named(new QComboBox(this), u"BoxBillType"_s);
    BoxBillType->setAccessibleName(m_declaration.typeCaption);
    fillWarrantyClasses(BoxBillType, m_declaration.kind);
    StartOrder = repairLookupBox(this, u"StartOrder"_s, u"预约起始"_s);
    EndOrder = repairLookupBox(this, u"EndOrder"_s, u"预约截至"_s);
    BoxSource = repairLookupBox(this, u"BoxSource"_s, u"单据来源"_s);
    BoxPriority = repairLookupBox(this, u"BoxPriority"_s, u"优先级"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"业务员"_s);
    Edit2 = repairLineBox(this, u"Edit2"_s, u"备注"_s);
    BoxBrand = repairLookupBox(this, u"BoxBrand"_s, u"产品品牌"_s);
    BoxGoodstype = repairLookupBox(this, u"BoxGoodstype"_s, u"产品类别"_s);
    BoxGoodsmodal = repairLookupBox(this, u"BoxGoodsmodal"_s, u"产品型号"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"序列号1"_s);
    LBSNCount = named(new QLabel(u"0"_s, this), u"LBSNCount"_s);
    Edit9 = repairLineBox(this, u"Edit9"_s, u"序列号2"_s);
    Edit15 = repairLineBox(this, u"Edit15"_s, m_declaration.contentCaption);
    ContentButton = toolButton(u"..."_s, this, m_declaration.contentButton);
    ContentButton->setToolTip(u"选择"_s + m_declaration.contentCaption);
    ContentButton->setAccessibleName(u"选择"_s + m_declaration.contentCaption);
    BoxShop = repairLookupBox(this, u"BoxShop"_s, u"购买商场"_s);
    Edit5 = repairLineBox(this, u"Edit5"_s, u"商场单号"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"购买日期"_s);
    Edit10 = repairLineBox(this, u"Edit10"_s, u"购机发票"_s);
    MaskEdit2 = repairDateBox(this, u"MaskEdit2"_s, u"生产日期"_s);
    BoxProvider = repairLookupBox(this, u"BoxProvider"_s, u"保内厂商"_s);
    Edit13 = repairLineBox(this, u"Edit13"_s, u"上门里程"_s);
    BoxProviderinfo = repairLookupBox(this, u"BoxProviderinfo"_s, u"信息费结算对象"_s);
    Edit16 = repairLineBox(this, u"Edit16"_s, u"信息费"_s);
    BoxServiceplan = repairLookupBox(this, u"BoxServiceplan"_s, u"服务进度"_s);
    Edit18 = repairLineBox(this, u"Edit18"_s, u"进度备注"_s);
    Edit12 = repairLineBox(this, u"Edit12"_s, u"时限(天)"_s);
    Edit14 = repairLineBox(this, u"Edit14"_s, u"业绩点"_s);
    Edit17 = repairLineBox(this, u"Edit17"_s, u"额外成本"_s);
    StartDate = repairLookupBox(this, u"StartDate"_s, u"派工时间"_s);
    EndDate = repairLookupBox(this, u"EndDate"_s, u"完工时间"_s);
    CheckBox2 = repairFlagBox(this, u"CheckBox2"_s, u"需回访标志"_s);
    GoodsTypeTree = named(new TForm_AA_Tree_Select1(this), u"Form_AA_Tree_Select11"_s);
    // textChanged also fires when the text is set by code, so the counter follows a loaded bill as
    // well as typing; the label's initial 0 matches the empty box.
    connect(Edit4, &QLineEdit::textChanged, this,
        [this](const QString &text) { LBSNCount->setText(QString::number(text.size())); });
    // The box is captured by value because each connection outlives its turn of the loop.
    for (LookupComboBox *box : { BillDateTime, StartOrder, EndOrder, StartDate, EndDate })
        connect(box, &LookupComboBox::dropDown, this, [this, box] { pickDateTime(box); });
}

// The lookups of the boxes this form serves itself; the one-column list for service progress, brand and model, the
// two-column list for the shop, the maker and the information-fee party, the tree for the goods category.
void WorkOrderEditor::addLookups()
{
    m_types = new TreeLookupHost(GoodsTypeTree, BoxGoodstype, this);
    // ChooseGoodsType reads the kept goodstypeid, so the id must already be kept when this signal
    // reaches it.
    connect(GoodsTypeTree->TreeView1, &TreeView::keyActivated, this, &WorkOrderEditor::ChooseGoodsType);
    m_names = new LookupHost(new TForm_AA_One_Select1(this), this);
    // The model list follows the brand and category chosen when it drops down or is emptied.
    connect(BoxGoodsmodal, &LookupComboBox::dropDown, this, [this] {
        // Dropping the list down arms the catalogue offer again after an earlier refusal.
        ModelTextEdited = true;
        // m_modelTarget is still -1 while this is connected; the lambda reads it through this when
        // the list opens, after addTarget has set it.
        LookupTarget &model = m_names->target(m_modelTarget);
        // With a model already chosen the list opens unrestricted; otherwise it is narrowed to the
        // brand and category kept at this moment.
        model.baseCondition = model.chosenId != 0 ? QString() : modelConditions();
    });
    // textEdited reports only the operator's typing, not setEditText, so filling the box by code
    // does not arm the offer.
    connect(BoxGoodsmodal->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        ModelTextEdited = true;
        if (text.isEmpty())
            m_names->target(m_modelTarget).baseCondition = modelConditions();
    });
    // m_lookupIds maps a head id column to its host and the target's index there. leaveBox walks
    // this map, so a box registered here is also emptied on exit when its id is 0.
    m_lookupIds.insert(u"serviceplanid"_s,
        { m_names,
            m_names->addTarget({ .combo = BoxServiceplan,
                .table = u"aa_serviceplan"_s,
                .keyField = u"serviceplanid"_s,
                .baseCondition = u"useflag=0"_s,
                .filter = DictionaryFilter,
                .chosen = {},
                .emptyMessage = u"该服务进度不存在，请重新选择！"_s }) });
    m_lookupIds.insert(u"brandid"_s,
        { m_names,
            m_names->addTarget({ .combo = BoxBrand,
                .table = u"aa_brand"_s,
                .keyField = u"brandid"_s,
                .baseCondition = u"useflag=0"_s,
                .filter = DictionaryFilter,
                .chosen = {},
                .emptyMessage = u"该品牌不存在，请重新选择！"_s }) });
    // The base condition starts empty because the handlers above set it from the current brand and
    // category. The filter likewise calls modelFilter at search time, so a brand changed later is
    // respected.
    m_modelTarget = m_names->addTarget({ .combo = BoxGoodsmodal,
        .table = u"v_aa_goodsmodal"_s,
        .keyField = u"goodsid"_s,
        .baseCondition = {},
        .fields = u"top 10 *"_s,
        .filter = [this](const QString &quoted) { return modelFilter(quoted); },
        .chosen =
            [this](LookupListFrame *frame) {
                // A picked model brings its own brand and category, replacing what those boxes
                // held. Id and text are set together: a model with brandid 0 clears the kept brand
                // and also empties the brand box, so no old name stays beside a missing id.
                BoxGoodsmodal->setEditText(PickedGoodsModel(frame));
                const int brand = frame->currentValue(u"brandid"_s).toInt();
                const int type = frame->currentValue(u"goodstypeid"_s).toInt();
                keepId(u"brandid"_s, brand);
                BoxBrand->setEditText(brand != 0 ? frame->currentValue(u"by_brand"_s).toString() : QString());
                keepId(u"goodstypeid"_s, type);
                BoxGoodstype->setEditText(type > 0 ? frame->currentValue(u"by_goodstype"_s).toString() : QString());
            } });
    m_lookupIds.insert(u"goodsid"_s, { m_names, m_modelTarget });
    addPartyLookups();
    addHeadLookups();
    // The filter goes in last because eventFilter uses m_names, m_parties and m_heads, which must
    // exist by then. An editable combo box and its inner line edit are separate objects that can
    // each receive events, so both are watched; enterPressed maps the line edit back to its combo
    // box.
    for (QWidget *box : enterOrder()) {
        box->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    // The registration time is watched explicitly so that its exit check runs. Installing the same
    // filter twice on one object does not deliver events twice in Qt, so an overlap with
    // enterOrder() does no harm.
    for (QWidget *box : std::initializer_list<QWidget *> { BillDateTime, BillDateTime->lineEdit() })
        box->installEventFilter(this);
}

// The three party boxes search the same view and differ only in the role column that must be 1:
// the shop box gets the condition "shop=1", while the maker and information-fee columns come from
// the kind's roles.
void WorkOrderEditor::addPartyLookups()
{
    m_parties = new LookupHost(new TForm_AA_Two_Select1(this), this);
    const ChargePartyRoles roles = chargePartyRoles(m_declaration.kind);
    const QList<std::tuple<QString, LookupComboBox *, QString, QString>> parties {
        { u"shopid"_s, BoxShop, u"shop"_s, u"该购买商场不存在，请重新选择！"_s },
        { u"providerid"_s, BoxProvider, roles.maker, u"该保内厂商不存在，请重新选择！"_s },
        { u"infoid"_s, BoxProviderinfo, roles.infoParty, u"该信息费结算对象不存在，请重新选择！"_s },
    };
    for (const auto &[column, box, role, refusal] : parties) {
        // The filter copies the role since it is called long after the loop has ended.
        const int target = m_parties->addTarget({ .combo = box,
            .table = u"v_aa_company"_s,
            .keyField = u"companyid"_s,
            .baseCondition = role + u"=1"_s,
            .fields = u"top 10 *"_s,
            .orderBy = u"tablecode asc"_s,
            .filter = [role](const QString &quoted) { return PartnerFilter(quoted, role); },
            .chosen = {},
            // The maker's list moves on to 上门里程 after its refusal.
            .emptyMessage = box == BoxProvider ? QString() : refusal,
            .widthFactor = 2 });
        m_lookupIds.insert(column, { m_parties, target });
    }
    // The maker's index is known only once the loop has registered it; a lookup in the map before
    // that would yield a null host.
    LookupTarget &maker = m_parties->target(m_lookupIds.value(u"providerid"_s).second);
    // The maker's emptyMessage was left blank above, so this handler gives the refusal itself. The
    // focus goes to the mileage box whether or not a maker was chosen.
    maker.moveOn = [this] {
        if (keptId(u"providerid"_s) == 0)
            InfoBox(u"该保内厂商不存在，请重新选择！"_s);
        Edit13->setFocus();
    };
}

// The six head boxes of every work order; choosing a customer also fills its contact, phone, address and debt.
void WorkOrderEditor::addHeadLookups()
{
    // The ids of these boxes are held by m_heads and not entered in m_lookupIds, which is why
    // leaveBox tests the customer separately.
    m_heads = new WorkOrderLookup(this);
    m_heads->add(m_declaration.modeLookup, BoxInstallmode, { BoxCustomer, Edit7 });
    m_heads->add(HeadLookup::Customer, BoxCustomer, { BoxBillType });
    m_heads->add(HeadLookup::Source, BoxSource, { BoxPriority });
    m_heads->add(HeadLookup::Priority, BoxPriority, { BoxDepartment });
    m_heads->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    m_heads->add(HeadLookup::Salesman, BoxSalesman, { Edit2 });
    m_heads->setCustomerBoxes({ .contact = Edit7, .phone = Edit8, .address = Edit11, .debt = Edit6 });
}

// Built afresh from the kept ids on each call, with 0 standing for no brand or no category, so
// callers must not hold on to an old result across a change of either.
QString WorkOrderEditor::modelConditions() const
{
    return GoodsModelConditions(keptId(u"brandid"_s), keptId(u"goodstypeid"_s));
}

// Joins the current brand and category conditions with the typed text, so a search by text stays
// within them.
QString WorkOrderEditor::modelFilter(const QString &quoted) const
{
    return GoodsModelFilter(modelConditions(), quoted);
}

// A goods category brings its time limit and performance points of the kind (the root "全部": none, 0 and 0).
void WorkOrderEditor::ChooseGoodsType()
{
    // Both values are overwritten, including any the operator typed before choosing the category.
    const auto [timeLimit, points] = GoodsTypeDefaults(keptId(u"goodstypeid"_s), m_declaration.kind);
    Edit12->setText(timeLimit);
    Edit14->setText(points);
    BoxGoodsmodal->setFocus();
}

// Asks only when text stands in the box without a kept id and the offer is armed; a chosen model,
// an empty box or an earlier refusal passes silently.
void WorkOrderEditor::BoxGoodsmodalExit()
{
    if (keptId(u"goodsid"_s) != 0 || BoxGoodsmodal->currentText().isEmpty() || !ModelTextEdited)
        return;
    if (!MessageBoxes::question(this, u"该产品型号在产品目录中不存在，是否新增到产品目录中？"_s)) {
        // After a refusal the typed model stays as plain text with id 0. Disarming keeps the
        // question from returning at every exit until the operator types or opens the list again.
        ModelTextEdited = false;
        return;
    }
    // The new model is created under the brand and category currently kept. An id of 0 means none
    // was added, and the text is then emptied so that it does not look like a catalogue model.
    keepId(u"goodsid"_s,
        AddGoodsModel(this, BoxGoodsmodal->currentText(), keptId(u"brandid"_s), keptId(u"goodstypeid"_s)));
    if (keptId(u"goodsid"_s) == 0)
        BoxGoodsmodal->setEditText(QString());
}

void WorkOrderEditor::pickDateTime(QComboBox *box)
{
    TForm_XT_DateTime_Select1 picker(this);
    picker.exec();
    // A picker closed without a choice leaves the box's earlier text standing.
    if (!picker.ChosenDateTime.isEmpty())
        box->setEditText(picker.ChosenDateTime);
}

// Leaving a box: a lookup box without a chosen entry empties (the model box offers its model to the catalogue
// instead); the date-time and number boxes keep only what they may hold.
void WorkOrderEditor::leaveBox(QObject *box)
{
    // During a focus-out Qt already reports the widget gaining the focus. If that lies inside one
    // of the lookup lists, the operator is still choosing, and emptying the box now would destroy
    // the text being searched.
    const QWidget *now = QApplication::focusWidget();
    for (const QWidget *list : std::initializer_list<const QWidget *> {
             m_names->frame(), m_parties->frame(), m_heads->twoColumns(), m_heads->oneColumn() }) {
        if (now && list->isAncestorOf(now))
            return;
    }
    // Returning here matters: goodsid is also in m_lookupIds, so the loop below would erase a
    // model text the operator chose to keep outside the catalogue.
    if (box == BoxGoodsmodal) {
        BoxGoodsmodalExit();
        return;
    }
    // The editor never offers to add a customer: an unchosen one is only emptied.
    if (box == BoxCustomer && keptId(u"customerid"_s) == 0)
        BoxCustomer->setEditText(QString());
    for (auto it = m_lookupIds.cbegin(); it != m_lookupIds.cend(); ++it) {
        LookupComboBox *combo = it->first->target(it->second).combo;
        if (combo == box && keptId(it.key()) == 0)
            combo->setEditText(QString());
    }
    checkLeftBox(qobject_cast<QWidget *>(box));
}

// The registration time is never empty nor wrong (the current time takes its place), the other date-time boxes
// hold a date-time or nothing, and the number boxes a number of zero or more.
void WorkOrderEditor::checkLeftBox(QWidget *box)
{
    // A text that reads as a date-time is left exactly as typed; only an empty or unreadable one
    // is replaced.
    if (box == BillDateTime && RepairDateTimeText(BillDateTime->currentText()).isEmpty())
        BillDateTime->setEditText(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s));
    else if (box == StartOrder || box == EndOrder || box == StartDate || box == EndDate) {
        if (RepairDateTimeText(boxText(box)).isEmpty())
            setBoxText(box, QString());
    } else if (auto *line = qobject_cast<QLineEdit *>(box); line && numberBoxes().contains(line)) {
        // Unlike the date-time boxes, a number box is always rewritten with the result of
        // repairCountText.
        setBoxText(box, repairCountText(boxText(box)));
    }
}

// A save by an accelerator key leaves the focused box without its exit check.
void WorkOrderEditor::applyExitChecks()
{
    // This calls checkLeftBox and not leaveBox, so a save neither empties lookup boxes here nor
    // raises the question about adding a model.
    for (QWidget *box : std::initializer_list<QWidget *> { BillDateTime, StartOrder, EndOrder, StartDate, EndDate })
        checkLeftBox(box);
    for (QWidget *box : numberBoxes())
        checkLeftBox(box);
}

// Enter walks the head in its order, passing over disabled boxes; the lookups take it while their lists are open.
bool WorkOrderEditor::enterPressed(QObject *box)
{
    const QList<QWidget *> order = enterOrder();
    auto *widget = qobject_cast<QWidget *>(box);
    // A combo box's line edit stands for its combo box.
    if (widget && qobject_cast<QComboBox *>(widget->parentWidget()))
        widget = widget->parentWidget();
    // A widget outside the order gives -1, and the save button ends the walk. False in both cases
    // lets Enter continue to its normal handling, which the button needs.
    const qsizetype at = order.indexOf(widget);
    if (at < 0 || order.at(at) == BitBtn1)
        return false;
    // With the order A, B, C and B disabled, Enter in A starts at index 1, skips B and focuses C.
    // Moving the focus also sends A its focus-out, so its exit check runs as it would with the
    // mouse.
    for (qsizetype next = at + 1; next < order.size(); ++next) {
        if (order.at(next)->isEnabled()) {
            order.at(next)->setFocus();
            return true;
        }
    }
    return false;
}

bool WorkOrderEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (leavesBox(event))
            leaveBox(watched);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // The lists are hidden before Tab is passed on below, so the focus moves to the next box
        // with no list left open over the form.
        for (QWidget *frame : { static_cast<QWidget *>(m_names->frame()), static_cast<QWidget *>(m_parties->frame()),
                 static_cast<QWidget *>(GoodsTypeTree) })
            frame->hide();
        m_heads->hideLists();
    } else if (isEnterKey(event)) {
        // True swallows the key, which keeps the dialog from also pressing its default button.
        return enterPressed(watched);
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == Edit11) {
        SelectAddress(Edit11);
        // Consuming the double click keeps the line edit from selecting a word in the address just
        // picked.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
