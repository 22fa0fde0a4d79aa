/*
 * Edits one goods item on tabbed pages, with its stores and its commission bands as two detail
 * grids. goodsEditorDeclaration describes fields, columns and checks to the base editor, which
 * calls back into the class at its overrides. recordLoaded fills the grids, and changes made in
 * them stay on the client until the save. callInsert and callUpdate then put the goods row and
 * both grids into one MasterDetailRequest, and send marks the grids unchanged only once the server
 * has accepted it. Lookup values go through setLookup, which keeps the field and the id held by
 * its picker together.
 */
#include "goods/Aa_goods_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "Money.h"
#include "WireRowRequests.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "goods/Aa_goods_edit2.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = EditorField::Kind;

const QString basic = u"基本信息"_s;
const QString prices = u"价格信息"_s;
const QString own = u"自定义"_s;

EditorField text(const QString &name, const QString &label, const QString &field, int limit, const QString &page)
{
    EditorField made = pageBox(name, label, field, Kind::Text, page);
    made.maxLength = limit;
    // The message is built from the label: 产地 gives 产地太长，请重新输入！
    made.tooLong = label + u"太长，请重新输入！"_s;
    return made;
}

// The value of such a field is the position in the list, as with 配件 at 0 and 整机 at 1. New choices
// belong at the end, because moving one changes the meaning of records already stored.
EditorField choice(const QString &name, const QString &label, const QString &field, const QStringList &choices)
{
    EditorField made = pageBox(name, label, field, Kind::Choice, basic);
    made.choices = choices;
    return made;
}

// The seventeen prices, in the order of their page (three a row).
const QList<std::pair<QString, QString>> priceBoxes { { u"Edit9"_s, u"pprice"_s }, { u"Edit10"_s, u"sprice"_s },
    { u"Edit11"_s, u"highprice"_s }, { u"Edit12"_s, u"lowprice"_s }, { u"Edit13"_s, u"lprice1"_s },
    { u"Edit14"_s, u"lprice2"_s }, { u"Edit15"_s, u"lprice3"_s }, { u"Edit16"_s, u"lprice4"_s },
    { u"Edit18"_s, u"lprice5"_s }, { u"Edit20"_s, u"providerprice"_s }, { u"Edit21"_s, u"expressprice1"_s },
    { u"Edit22"_s, u"expressprice2"_s }, { u"Edit29"_s, u"highsubsidy"_s }, { u"Edit30"_s, u"highchange"_s },
    { u"Edit25"_s, u"highenergy"_s }, { u"Edit3"_s, u"infoamount"_s }, { u"Edit24"_s, u"truckageprice"_s } };
// Paired with priceBoxes by position, so both lists need the same length and order: the first
// label, 参考进价, belongs to pprice. A price added to one alone shifts the labels or runs past the
// end.
const QStringList priceLabels { u"参考进价"_s, u"参考售价"_s, u"最高进价"_s, u"最低售价"_s, u"批发价1"_s, u"批发价2"_s,
    u"批发价3"_s, u"批发价4"_s, u"批发价5"_s, u"安装保内价"_s, u"厂商配送价"_s, u"物流配送价"_s, u"下乡补贴"_s,
    u"换新补贴"_s, u"节能补贴"_s, u"信息费"_s, u"搬运费"_s };

const QList<std::pair<QString, QString>> flagBoxes { { u"CheckBox2"_s, u"pull"_s }, { u"CheckBox3"_s, u"deliver"_s },
    { u"CheckBox7"_s, u"install"_s }, { u"CheckBox9"_s, u"qift"_s }, { u"CheckBox6"_s, u"losestock"_s },
    { u"CheckBox10"_s, u"checksn"_s }, { u"CheckBox5"_s, u"useflag"_s } };
// Paired with flagBoxes by position in the same way: 需拉货标志 belongs to pull and 停用标志, the last, to
// useflag.
const QStringList flagLabels { u"需拉货标志"_s, u"需送货标志"_s, u"需安装标志"_s, u"赠品标志"_s, u"允许负库存标志"_s,
    u"序列号管理标志"_s, u"停用标志"_s };

QList<EditorField> goodsFields()
{
    // Built ahead of the list because it needs a message for the empty case as well, which text()
    // does not set.
    EditorField code = text(u"Edit2"_s, u"产品编号"_s, u"tablecode"_s, 50, QString());
    code.required = u"产品编号不能为空！"_s;
    EditorField goodsFlag
        = choice(u"BoxGoodsFlag"_s, u"产品属性"_s, u"goodsflag"_s, { u"配件"_s, u"整机"_s, u"材料"_s, u"工具"_s });
    goodsFlag.insertOnlyWhenSet = false; // 配件 is 0, and the column's default is 整机
    QList<EditorField> fields {
        { u"Edit1"_s, u"产品名称"_s, u"name"_s, Kind::Name, 200, u"产品名称太长，请重新输入！"_s },
        { u"Edit17"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 200, u"助记码太长，请重新输入！"_s },
        code,
        text(u"Edit19"_s, u"原厂编号"_s, u"providerno"_s, 50, basic),
        pageLookup(u"BoxType"_s, u"类别"_s, u"goodstypeid"_s, u"by_goodstype"_s),
        goodsFlag,
        text(u"BoxProducingarea"_s, u"产地"_s, u"producingarea"_s, 100, basic),
        text(u"Edit4"_s, u"规格型号"_s, u"goodsmodal"_s, 500, basic),
        text(u"Edit26"_s, u"型号后缀1"_s, u"goodsmodalpostfix1"_s, 50, basic),
        text(u"Edit27"_s, u"型号后缀2"_s, u"goodsmodalpostfix2"_s, 50, basic),
        text(u"Edit31"_s, u"型号后缀3"_s, u"goodsmodalpostfix3"_s, 50, basic),
        pageLookup(u"BoxUnit"_s, u"单位"_s, u"unitid"_s, u"by_goodsunit"_s),
        pageLookup(u"BoxBand"_s, u"品牌"_s, u"brandid"_s, u"by_goodsbrand"_s),
        pageLookup(u"BoxColor"_s, u"颜色"_s, u"colorid"_s, u"by_goodscolor"_s),
        choice(u"BoxDispatchFlag"_s, u"提成方式"_s, u"dispatchflag"_s,
            { QString(), u"按固定金额"_s, u"按金额比例"_s, u"按毛利比例"_s, u"按单价区间"_s, u"按毛利区间"_s,
                u"按数量区间"_s }),
        pageBox(u"Edit5"_s, u"提成金额"_s, u"dispatchamount"_s, Kind::Number, basic),
        pageBox(u"Edit6"_s, u"提成比例"_s, u"dispatchrate"_s, Kind::Number, basic),
        pageLookup(u"BoxStock1"_s, u"占用仓库"_s, u"storeid"_s, u"by_store"_s),
        pageBox(u"Edit28"_s, u"保修期(天)"_s, u"providerdays"_s, Kind::Number, basic),
        text(u"Edit7"_s, u"条码"_s, u"barcode"_s, 50, basic),
        text(u"Edit23"_s, u"适用机型"_s, u"usedevice"_s, 500, basic),
        text(u"Edit8"_s, u"备注"_s, u"remark"_s, 500, basic),
    };
    for (int i = 0; i < flagBoxes.size(); ++i)
        fields.append(pageBox(flagBoxes.at(i).first, flagLabels.at(i), flagBoxes.at(i).second, Kind::Flag, basic));
    for (int i = 0; i < priceBoxes.size(); ++i)
        fields.append(
            pageBox(priceBoxes.at(i).first, priceLabels.at(i), priceBoxes.at(i).second, Kind::Number, prices));
    // The number ties box, label and column together: 3 gives ZDY3, 产品自定义3 and userdef3.
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        fields.append(text(u"ZDY"_s + n, u"产品自定义"_s + n, u"userdef"_s + n, 50, own));
    }
    return fields;
}

QStringList columnsOf(const QList<std::pair<QString, QString>> &boxes)
{
    QStringList columns;
    for (const auto &[name, column] : boxes)
        columns.append(column);
    return columns;
}

const QStringList userdefs { u"userdef1"_s, u"userdef2"_s, u"userdef3"_s, u"userdef4"_s, u"userdef5"_s };
const QStringList flags { u"useflag"_s, u"losestock"_s, u"pull"_s, u"deliver"_s, u"install"_s, u"qift"_s,
    u"checksn"_s };
// These lists set the columns and their order in the insert and update statements, apart from the
// boxes in goodsFields. A new field therefore needs an entry in both places.
const QStringList heads { u"name"_s, u"tablecode"_s, u"namecode"_s, u"providerno"_s, u"goodsflag"_s, u"dispatchflag"_s,
    u"goodstypeid"_s, u"producingarea"_s, u"goodsmodal"_s, u"goodsmodalpostfix1"_s, u"goodsmodalpostfix2"_s,
    u"goodsmodalpostfix3"_s, u"unitid"_s, u"brandid"_s, u"colorid"_s, u"storeid"_s, u"dispatchamount"_s,
    u"dispatchrate"_s };

} // namespace

DictionaryDeclaration goodsEditorDeclaration()
{
    const QStringList priceColumns = columnsOf(priceBoxes);
    QStringList updatePrices = priceColumns;
    // The warranty days go in after the first price, so updates run pprice, providerdays, sprice
    // and so on. The insert list names the column before barcode instead, and each statement has
    // it once.
    updatePrices.insert(1, u"providerdays"_s);
    // The numbering kind 8 is written again in callInsert, and the table name there and in
    // callUpdate, so a change here has to be made in those places too.
    return { .editorName = u"Form_AA_Goods_Edit1"_s,
        .listCaption = u"产品目录"_s,
        .editorCaption = u"产品资料"_s,
        .table = u"aa_goods"_s,
        .rightsRow = u"01008"_s,
        .layout = RowLayout({}, u"goodsid"_s),
        .fields = goodsFields(),
        .insertColumns = heads + QStringList { u"providerdays"_s, u"barcode"_s, u"usedevice"_s, u"remark"_s }
            + priceColumns + userdefs + flags,
        .updateColumns
        = heads + QStringList { u"barcode"_s, u"usedevice"_s, u"remark"_s } + updatePrices + userdefs + flags,
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_goodslist"_s,
        .emptyName = u"产品名称不能为空！"_s,
        .numberingKind = 8,
        .codeBox = u"CheckBox4"_s,
        .pageColumns = 3 };
}

// The grids, buttons and category tree are created before the body runs, because the pages and
// lookups built there use them. addLookups comes last: it needs both the tree and the boxes made
// by the base class.
TForm_AA_Goods_Edit1::TForm_AA_Goods_Edit1(QWidget *owner)
    : LoggedRecordEditor(goodsEditorDeclaration(), owner),
      DBGridEh1(named(new ListView(this), u"DBGridEh1"_s)),
      DBGridEh2(named(new ListView(this), u"DBGridEh2"_s)),
      SpeedButton3(toolButton(u"新增"_s, this, u"SpeedButton3"_s)),
      SpeedButton5(toolButton(u"删除"_s, this, u"SpeedButton5"_s)),
      SpeedButton34(toolButton(u"新增"_s, this, u"SpeedButton34"_s)),
      SpeedButton35(toolButton(u"修改"_s, this, u"SpeedButton35"_s)),
      SpeedButton36(toolButton(u"删除"_s, this, u"SpeedButton36"_s)),
      m_typeTree(new TForm_AA_Tree_Select1(this))
{
    DBGridEh1->setAccessibleName(u"存放仓库"_s);
    DBGridEh2->setAccessibleName(u"区间提成"_s);
    DBGridEh1->setColumns({ { u"属性1"_s, u"by_typeflag1"_s, 65 }, { u"属性2"_s, u"by_typeflag2"_s, 65 },
        { u"仓库"_s, u"by_store"_s, 120 }, ListColumn::number(u"库存"_s, u"stock"_s, 90),
        ListColumn::number(u"最大库存"_s, u"maxstock"_s, 80, true),
        ListColumn::number(u"最小库存"_s, u"minstock"_s, 80, true) });
    DBGridEh1->rows()->setEditCheck(zeroForEmptyOrNegative(DBGridEh1->rows()));
    ListColumn mode { u"方式"_s, u"typeflag"_s, 110 };
    // This changes the display alone; the row keeps the number. 0 reads 按固定金额 and every other
    // value 按比例.
    mode.shownAs = [](const QVariant &value) { return value.toInt() == 0 ? u"按固定金额"_s : u"按比例"_s; };
    DBGridEh2->setColumns({ mode, { u"起始值"_s, u"startamt"_s, 80 }, { u"截止值"_s, u"endamt"_s, 80 },
        { u"提成金额"_s, u"dispatchamt"_s, 80 }, { u"提成比例"_s, u"dispatchrate"_s, 80 },
        { u"备注"_s, u"remark"_s, 200 } });
    // Two groups of buttons share the texts 新增 and 删除, so the accessible name adds the grid they
    // act on, as in 新增存放仓库.
    for (QToolButton *button : { SpeedButton3, SpeedButton5, SpeedButton34, SpeedButton35, SpeedButton36 })
        button->setAccessibleName(
            button->text() + (button == SpeedButton3 || button == SpeedButton5 ? u"存放仓库"_s : u"区间提成"_s));
    // Positions count from 0, so the stores become the third tab and the bands the fourth. The
    // stores have to go in first for the second index to come out right.
    PageControl1->insertTab(2, storePage(), u"存放仓库"_s);
    PageControl1->insertTab(3, bandPage(), u"区间提成设置"_s);
    // The signal also fires when code changes the index, so loading a record with another mode
    // runs the handler too.
    connect(
        choice(u"dispatchflag"_s), &QComboBox::currentIndexChanged, this, &TForm_AA_Goods_Edit1::ApplyCommissionMode);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_AA_Goods_Edit1::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm_AA_Goods_Edit1::SpeedButton5Click);
    connect(SpeedButton34, &QToolButton::clicked, this, [this] { openBand(0); });
    connect(SpeedButton35, &QToolButton::clicked, this, [this] { openBand(1); });
    connect(SpeedButton36, &QToolButton::clicked, this, &TForm_AA_Goods_Edit1::SpeedButton36Click);
    choice(u"goodsflag"_s)->setToolTip(u"提示：产品属性为整机的产品才能安装和维修"_s);
    addLookups();
}

QWidget *TForm_AA_Goods_Edit1::storePage()
{
    auto *page = new QWidget(this);
    page->setAccessibleName(u"存放仓库"_s);
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    // The buttons and the grid were created as children of the dialog; putting them into this
    // page's layout makes Qt move them to the page.
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton5);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh1);
    return page;
}

QWidget *TForm_AA_Goods_Edit1::bandPage()
{
    auto *page = new QWidget(this);
    page->setAccessibleName(u"区间提成设置"_s);
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    for (QToolButton *button : { SpeedButton34, SpeedButton35, SpeedButton36 })
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh2);
    return page;
}

void TForm_AA_Goods_Edit1::addLookups()
{
    // The cast relies on the field being declared with pageLookup; for a column with a plain
    // choice box it would be wrong, and nothing checks it at run time.
    auto *type = static_cast<LookupComboBox *>(choice(u"goodstypeid"_s));
    m_typeHost = new TreeLookupHost(m_typeTree, type, this);
    // Choosing a node goes through setLookup like the other lookups, so the field gets the id
    // together with the name shown in the box.
    connect(m_typeTree->TreeView1, &TreeView::keyActivated, this,
        [this, type] { setLookup(u"goodstypeid"_s, m_typeHost->chosenId(), type->currentText()); });
    m_lookups = new LookupHost(new TForm_AA_One_Select1(this), this);
    // Each entry gives the goods column, the dictionary table, its key, the condition on its rows
    // and the message for a missing entry. useflag=0 leaves out the rows that have the flag set.
    // The occupying store must also have both type flags at 0, which addStores shows as 良品 and
    // 公司库.
    const QList<std::tuple<QString, QString, QString, QString, QString>> lookups {
        { u"unitid"_s, u"aa_unit"_s, u"unitid"_s, u"useflag=0"_s, u"该单位不存在，请重新选择！"_s },
        { u"brandid"_s, u"aa_brand"_s, u"brandid"_s, u"useflag=0"_s, u"该品牌不存在，请重新选择！"_s },
        { u"colorid"_s, u"aa_color"_s, u"colorid"_s, u"useflag=0"_s, u"该颜色不存在，请重新选择！"_s },
        { u"storeid"_s, u"aa_store"_s, u"storeid"_s, u"useflag=0 and typeflag1=0 and typeflag2=0"_s,
            u"该仓库不存在，请重新选择！"_s },
    };
    // The condition is passed by itself and joined to the filter for typed text, so typing cannot
    // bring up entries that the list leaves out. The functions copy column, key and condition
    // because they run long after this loop has ended. The number returned by addTarget is kept
    // under the column, where setLookup finds the target again.
    for (const auto &[column, table, key, base, missing] : lookups) {
        m_lookupTargets.insert(column,
            m_lookups->addTarget({ .combo = static_cast<LookupComboBox *>(choice(column)),
                .table = table,
                .keyField = key,
                .baseCondition = base,
                .filter = [base](const QString &t) { return DictionaryFilter(t) + u" and "_s + base; },
                .chosen =
                    [this, column, key](LookupListFrame *frame) {
                        setLookup(column, frame->currentValue(key).toInt(), frame->currentValue(u"name"_s).toString());
                    },
                .emptyMessage = missing }));
    }
}

void TForm_AA_Goods_Edit1::showEvent(QShowEvent *event)
{
    // Skipped for events of the window system, so restoring a minimised window does not read the
    // categories again or reset the start values.
    if (!event->spontaneous()) {
        // A new item starts in the default category and as 整机, which is position 1 of the choices.
        // The values and the tree are in place before the base class handles the event.
        StartValues
            = { { u"goodstypeid"_s, DefaultTypeId }, { u"by_goodstype"_s, DefaultTypeName }, { u"goodsflag"_s, 1 } };
        m_typeTree->show();
        m_typeTree->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
        m_typeTree->hide();
    }
    RecordEditor::showEvent(event);
}

// 按固定金额 opens the amount, the two rate modes open the rate; no mode and the band modes open neither.
void TForm_AA_Goods_Edit1::ApplyCommissionMode()
{
    const int mode = choice(u"dispatchflag"_s)->currentIndex();
    // An index of -1 means that nothing is selected; the two number boxes then stay as they are.
    if (mode < 0)
        return;
    const auto set = [](QLineEdit *number, bool open) {
        // A closed box is set to 0, so a number from the former mode is not saved with the new
        // one. Going from 按金额比例 with rate 5 to 按固定金额 clears the rate and opens the amount; going
        // back does not bring the 5 back.
        if (!open)
            number->setText(u"0"_s);
        number->setReadOnly(!open);
        number->setAutoFillBackground(true);
        // The background follows the state: a closed box takes the colour of a button and an open
        // one that of an input field.
        number->setBackgroundRole(open ? QPalette::Base : QPalette::Button);
    };
    set(edit(u"dispatchamount"_s), mode == 1);
    set(edit(u"dispatchrate"_s), mode == 2 || mode == 3);
}

void TForm_AA_Goods_Edit1::recordLoaded(const QVariantMap &record, int mode)
{
    LoggedRecordEditor::recordLoaded(record, mode);
    // Called by hand because the box sends no signal when the loaded mode equals the one already
    // selected. It has to follow the base call, which puts the record's values into the boxes.
    ApplyCommissionMode();
    // A new item asks for key 0 and so gets empty grids. In the other modes the details are those
    // of the record loaded, which gives a copy the stores and bands of its source.
    loadDetails(mode == 0 ? 0 : record.value(u"goodsid"_s).toInt());
}

// The stores and bands of a goods item as stored (none for a new one); a failed read keeps the grids.
void TForm_AA_Goods_Edit1::loadDetails(int goodsId)
{
    const QString goods = u"goodsid="_s + QString::number(goodsId);
    // loadUnchanged makes the stored rows the baseline, so detailsChanged stays false until the
    // user alters something. The two reads are independent: if one fails, the other grid is still
    // filled.
    if (const std::optional<DataSet> stores
        = queryRows({ 0, u"v_aa_partstorelist"_s, u"*"_s, u"by_store asc"_s, 1, goods }))
        DBGridEh1->loadUnchanged(*stores);
    if (const std::optional<DataSet> bands = queryRows({ 0, u"aa_goodsdispatchcfg"_s,
            u"goodsdispatchcfgid,goodsid,typeflag,startamt,endamt,dispatchamt,"
            "dispatchrate,remark"_s,
            u"startamt asc"_s, 1, goods }))
        DBGridEh2->loadUnchanged(*bands);
}

void TForm_AA_Goods_Edit1::setLookup(const QString &column, int id, const QString &name)
{
    RecordEditor::setLookup(column, id, name);
    // The pointers are tested because the hosts exist only once addLookups has run. The category
    // has a host of its own with the tree; the other columns share m_lookups and are found by
    // their target number.
    if (column == u"goodstypeid"_s && m_typeHost)
        m_typeHost->setChosenId(id);
    else if (m_lookups && m_lookupTargets.contains(column))
        m_lookups->target(m_lookupTargets.value(column)).chosenId = id;
}

QString TForm_AA_Goods_Edit1::duplicateCondition(const QVariantMap &values) const
{
    // The product code alone decides what a duplicate is: A001 gives tablecode='A001', whatever
    // the name or category.
    return u"tablecode='"_s + QuoteSql(values.value(u"tablecode"_s).toString()) + u'\'';
}

bool TForm_AA_Goods_Edit1::detailsChanged() const
{
    // Either grid is enough, so changes to stores or bands count even when no field of the goods
    // item was touched.
    return DBGridEh1->rows()->hasChanges() || DBGridEh2->rows()->hasChanges();
}

std::optional<KeyReply> TForm_AA_Goods_Edit1::send(const MasterDetailRequest &request)
{
    std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_MutliTB(request); });
    // Only an accepted save clears the change marks. After a failure or a refusal the grids still
    // hold their changes, and the next attempt sends them again.
    if (reply && reply->succeeded()) {
        DBGridEh1->rows()->acceptChanges();
        DBGridEh2->rows()->acceptChanges();
    }
    return reply;
}

std::optional<KeyReply> TForm_AA_Goods_Edit1::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    MasterDetailRequest request;
    // Fewer values than columns means that the code is left for the server to number: 5 columns
    // with 4 values give 1, equal counts give 0.
    request.numbering = { columns.size() > values.size() ? 1 : 0, 8, Session().CurrentStaffId };
    request.table = u"aa_goods"_s;
    request.insert = { columns.join(u','), values.join(u','), duplicateCondition(typed), u"编号"_s, u"goodsid"_s };
    // Collecting the rows can throw a MessageError. Its text is shown and nothing is sent, so
    // neither the goods row nor its details are written.
    try {
        // The last argument is true here and false in callUpdate. A copied item needs the
        // difference: its grids were loaded as unchanged, yet their rows have to be stored for the
        // new item as well.
        request.details = { MasterDetailRows(u"aa_partstore"_s, DBGridEh1->rows()->dataSet(), u"partstoreid"_s, true),
            MasterDetailRows(u"aa_goodsdispatchcfg"_s, DBGridEh2->rows()->dataSet(), u"goodsdispatchcfgid"_s, true) };
    } catch (const MessageError &error) {
        InfoBox(error.message());
        return std::nullopt;
    }
    return send(request);
}

std::optional<Reply> TForm_AA_Goods_Edit1::callUpdate(const RowUpdateRequest &request, bool rowChanged)
{
    MasterDetailRequest save;
    save.existing = true;
    // False when only the grids were changed; the request then still carries the details for the
    // item named by masterId.
    save.updateRow = rowChanged;
    save.table = u"aa_goods"_s;
    save.update = request.row;
    save.keyField = u"goodsid"_s;
    save.masterId = RecordId;
    try {
        save.details = { MasterDetailRows(u"aa_partstore"_s, DBGridEh1->rows()->dataSet(), u"partstoreid"_s, false),
            MasterDetailRows(u"aa_goodsdispatchcfg"_s, DBGridEh2->rows()->dataSet(), u"goodsdispatchcfgid"_s, false) };
    } catch (const MessageError &error) {
        InfoBox(error.message());
        return std::nullopt;
    }
    // The base class expects a plain Reply from an update, while send returns one with a key, so
    // the key is dropped here.
    return withoutKey(send(save));
}

void TForm_AA_Goods_Edit1::addStores(const QList<QVariantMap> &stores)
{
    for (const QVariantMap &store : stores) {
        const int id = store.value(u"storeid"_s).toInt();
        // A store already in the grid is skipped. Appended rows are seen by the next round, so a
        // store that occurs twice among the picked ones is added once.
        bool held = false;
        for (int row = 0; row < DBGridEh1->count() && !held; ++row)
            held = DBGridEh1->rows()->value(row, u"storeid"_s).toInt() == id;
        if (held)
            continue;
        // The texts of store and type are filled in here because the row has not come from the
        // server's view. Both limits start at zero. No stock is set, so it reads as zero and
        // SpeedButton5Click lets a store just added be removed again.
        DBGridEh1->appendLogged({ { u"storeid"_s, id }, { u"by_store"_s, store.value(u"name"_s) },
            { u"by_typeflag1"_s, store.value(u"typeflag1"_s).toInt() != 0 ? u"废品"_s : u"良品"_s },
            { u"by_typeflag2"_s, store.value(u"typeflag2"_s).toInt() != 0 ? u"员工库"_s : u"公司库"_s },
            { u"maxstock"_s, QVariant::fromValue(Money()) }, { u"minstock"_s, QVariant::fromValue(Money()) } });
    }
}

void TForm_AA_Goods_Edit1::SpeedButton3Click()
{
    // Without a result from the picker the grid is left alone.
    if (const std::optional<PickedRows> stores = pick(PickerKind::Stores, this))
        addStores(*stores);
}

void TForm_AA_Goods_Edit1::SpeedButton5Click()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    // A store that still holds stock, or has a negative one, cannot be taken off the item. The
    // test uses the stock as it was loaded into the grid.
    if (DBGridEh1->rows()->value(row, u"stock"_s).value<Money>() != Money()) {
        InfoBox(u"只有当库存为零时才能删除！"_s);
        return;
    }
    // The deletion is logged in the grid and reaches the server with the next save, so closing
    // without saving keeps the store.
    if (MessageBoxes::question(this, u"是否确定删除数据？"_s))
        DBGridEh1->rows()->deleteLoggedRow(row);
}

void TForm_AA_Goods_Edit1::openBand(int mode)
{
    // Editing needs a band to start from; adding (mode 0) works on an empty grid too.
    if (mode == 1 && DBGridEh2->count() == 0)
        return;
    // The dialog is given the grid itself, so what it changes there counts in detailsChanged and
    // goes out with the goods item.
    TForm_AA_Goods_Edit2 band(DBGridEh2, this);
    band.EditMode = mode;
    band.exec();
}

void TForm_AA_Goods_Edit1::SpeedButton36Click()
{
    const int row = DBGridEh2->currentSourceRow();
    // The row is tested first, so no question appears without one. Unlike a store, a band has no
    // condition to meet; its deletion too waits for the save.
    if (row >= 0 && MessageBoxes::question(this, u"是否确定删除数据？"_s))
        DBGridEh2->rows()->deleteLoggedRow(row);
}
