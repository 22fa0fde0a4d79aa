/*
 * Edits one partner together with three detail lists: contacts, covered brands and categories, and
 * covered shops. The declaration describes the partner's own boxes, the constructor adds the list
 * pages, and recordLoaded fills the lists once the base has taken the record. Changes to the lists
 * stay in their data sets until the save, when callInsert or callUpdate describes the partner row
 * and send adds the pending list rows to the same request. The lists must therefore be loaded
 * before a save, because send reads the key name of each from its loaded columns.
 */
#include "partners/Aa_provider_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/CollectDelta.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "partners/Aa_brandtype_edit1.h"
#include "partners/Aa_shop_select1.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = EditorField::Kind;

const QString basic = u"基本信息"_s;
const QString own = u"自定义"_s;
// The settlement attribute of a coverage row: 0 any work order, 1 installations, 2 repairs.
QString attributeWord(const QVariant &code)
{
    static const QStringList words { u"不限"_s, u"安装"_s, u"维修"_s };
    // The code is clamped to the list, so an unexpected value still gives a word: 7 shows 维修, -1
    // shows 不限, and a null counts as 0.
    return words.at(qBound(0, code.toInt(), int(words.size()) - 1));
}

// A detail list of the editor: rows kept as changes, not sorted by clicks (the row editors step through them in
// their order).
ListView *detailList(QWidget *parent, const QString &name, const QString &accessibleName,
    const QList<ListColumn> &columns, bool editedInCells)
{
    auto *list = named(new ListView(parent), name);
    list->setAccessibleName(accessibleName);
    list->setColumns(columns);
    list->setSortedByClicks(false);
    // Lists edited in place select single cells, so that the cell being typed into is the current
    // one; the others select whole rows, which their buttons act on.
    list->setSelectionBehavior(editedInCells ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    return list;
}

ListColumn attribute(const QString &title, const QString &field)
{
    ListColumn column { title, field, 90 };
    column.shownAs = &attributeWord;
    return column;
}

ListColumn contact(const QString &title, const QString &field, int width)
{
    return ListColumn::edited(title, field, width, ListColumn::Editor::Text);
}

EditorField text(const QString &name, const QString &label, const QString &field, int limit, const QString &what,
    const QString &page = basic)
{
    EditorField made = pageBox(name, label, field, Kind::Text, page);
    made.maxLength = limit;
    // The subject of the message is passed apart from the label because the two can differ: the
    // box labelled E_Mail reports its excess length as Email.
    made.tooLong = what + u"太长，请重新输入！"_s;
    return made;
}

EditorField shown(const QString &name, const QString &label, const QString &field)
{
    // Made for ar, ap and balance, which stand in neither insertColumns nor updateColumns of the
    // declaration, so no length limit or message is set for them.
    EditorField made { name, label, field, Kind::Text };
    made.page = basic;
    return made;
}

QList<EditorField> providerFields()
{
    EditorField code = text(u"Edit2"_s, u"单位编号"_s, u"tablecode"_s, 50, u"单位编号"_s, QString());
    code.required = u"单位编号不能为空！"_s;
    QList<EditorField> fields {
        { u"Edit1"_s, u"单位名称"_s, u"name"_s, Kind::Name, 100, u"单位名称太长，请重新输入！"_s },
        { u"Edit24"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 200, u"助记码太长，请重新输入！"_s },
        code,
        pageLookup(u"BoxType"_s, u"类别"_s, u"providertypeid"_s, u"by_providertype"_s),
        pageLookup(u"BoxSalesman"_s, u"业务员"_s, u"salesmanid"_s, u"by_salesman"_s),
        pageLookup(u"BoxArea"_s, u"区域"_s, u"areaid"_s, u"by_area"_s),
        text(u"Edit4"_s, u"联系电话"_s, u"phone"_s, 100, u"联系电话"_s),
        text(u"Edit17"_s, u"联系人"_s, u"linkman"_s, 50, u"联系人"_s),
        text(u"Edit8"_s, u"地址"_s, u"adr"_s, 100, u"地址"_s),
        text(u"Edit9"_s, u"邮编"_s, u"zip"_s, 10, u"邮编"_s),
        text(u"Edit12"_s, u"网址"_s, u"url"_s, 100, u"网址"_s),
        text(u"Edit11"_s, u"E_Mail"_s, u"e_mail"_s, 50, u"Email"_s),
        text(u"Edit13"_s, u"QQ"_s, u"qq"_s, 50, u"QQ"_s),
        pageBox(u"Edit21"_s, u"信用金额"_s, u"creditamt"_s, Kind::Number, basic),
        pageBox(u"Edit6"_s, u"信用天数"_s, u"creditdays"_s, Kind::Number, basic),
        shown(u"Edit23"_s, u"应收款"_s, u"ar"_s),
        shown(u"Edit25"_s, u"应付款"_s, u"ap"_s),
        shown(u"Edit26"_s, u"往来余款"_s, u"balance"_s),
        text(u"Edit14"_s, u"备注"_s, u"remark"_s, 500, u"备注"_s),
    };
    // The flags in the form's three rows. 以旧换新标志 keeps `countryside` and 家电下乡标志 `oldchangenew`.
    const std::pair<const char16_t *, const char16_t *> flags[] = { { u"CheckBox11", u"厂商/供应商" },
        { u"CheckBox5", u"商场标志" }, { u"CheckBox12", u"物流标志" }, { u"CheckBox1", u"同为客户标志" },
        { u"CheckBox8", u"安装保内结算" }, { u"CheckBox9", u"安装信息费结算" }, { u"CheckBox2", u"维修保内结算" },
        { u"CheckBox10", u"维修信息费结算" }, { u"CheckBox7", u"以旧换新标志" }, { u"CheckBox6", u"家电下乡标志" },
        { u"CheckBox13", u"配送结算商场" }, { u"CheckBox3", u"停用标志" } };
    // Entry i here belongs to entry i of flags: index 2 ties CheckBox12, 物流标志, to express. Both
    // lists hold twelve entries and must grow together in the same order, since the loop counts by
    // this one and reads the other without a check.
    const QStringList columns { u"provider"_s, u"shop"_s, u"express"_s, u"customer"_s, u"ichargeflag1"_s,
        u"ichargeflag2"_s, u"rchargeflag1"_s, u"rchargeflag2"_s, u"countryside"_s, u"oldchangenew"_s, u"echargeflag1"_s,
        u"useflag"_s };
    for (int i = 0; i < columns.size(); ++i)
        fields.append(pageBox(
            QString::fromUtf16(flags[i].first), QString::fromUtf16(flags[i].second), columns.at(i), Kind::Flag, basic));
    for (int i = 1; i <= 5; ++i) {
        // The number makes box, label and column agree: 3 gives ZDY3, 单位自定义3 and userdef3. The
        // same five columns are named again in the declaration's userdefs, so a sixth box needs an
        // entry there too.
        const QString n = QString::number(i);
        fields.append(text(u"ZDY"_s + n, u"单位自定义"_s + n, u"userdef"_s + n, 50, u"单位自定义"_s + n, own));
    }
    return fields;
}

// The changes of a detail list as the rows of one table of a master-detail save.
MasterDetailTable detailTable(const QString &table, const DetailTableChanges &changes, bool withUpdates)
{
    MasterDetailTable detail { table, {}, {}, {} };
    for (const DetailInsert &row : changes.inserts)
        detail.inserts.append({ row.fields, row.values, QString(), QString(), row.keyField });
    // A new partner has no stored detail rows to change or remove, so its request carries inserts
    // alone.
    if (!withUpdates)
        return detail;
    // The row's own condition is passed twice, and between the two goes one built from the key:
    // for a key linkmanid it reads linkmanid<0, which no row with a positive key meets.
    for (const DetailUpdate &row : changes.updates)
        detail.updates.append({ row.assignments, row.condition, row.keyField + u"<0"_s, row.condition });
    detail.deletes = changes.deletes;
    return detail;
}
} // namespace

DictionaryDeclaration providerEditorDeclaration()
{
    // The columns that open both the insert and the update list. After them the two lists hold the
    // same names in a different order, so a new box that is to be saved has to be added to both.
    const QStringList start { u"name"_s, u"namecode"_s, u"tablecode"_s, u"areaid"_s, u"providertypeid"_s,
        u"salesmanid"_s, u"linkman"_s, u"phone"_s, u"adr"_s };
    const QStringList userdefs { u"userdef1"_s, u"userdef2"_s, u"userdef3"_s, u"userdef4"_s, u"userdef5"_s };
    return { .editorName = u"Form_AA_Provider_Edit1"_s,
        .listCaption = u"厂商目录"_s,
        .editorCaption = u"厂商/商场/物流资料"_s,
        .table = u"aa_company"_s,
        .rightsRow = u"01010"_s,
        .layout = RowLayout({}, u"companyid"_s),
        .fields = providerFields(),
        .insertColumns = start
            + QStringList { u"e_mail"_s, u"zip"_s, u"url"_s, u"qq"_s, u"remark"_s, u"creditamt"_s, u"creditdays"_s,
                u"customer"_s, u"rchargeflag1"_s, u"useflag"_s, u"shop"_s, u"provider"_s, u"express"_s,
                u"oldchangenew"_s, u"countryside"_s, u"ichargeflag1"_s, u"ichargeflag2"_s, u"rchargeflag2"_s,
                u"echargeflag1"_s }
            + userdefs,
        .updateColumns = start
            + QStringList { u"zip"_s, u"e_mail"_s, u"url"_s, u"qq"_s, u"remark"_s, u"creditamt"_s, u"creditdays"_s,
                u"customer"_s, u"rchargeflag1"_s, u"shop"_s, u"provider"_s, u"express"_s, u"echargeflag1"_s,
                u"oldchangenew"_s, u"countryside"_s, u"ichargeflag1"_s, u"ichargeflag2"_s, u"rchargeflag2"_s,
                u"useflag"_s }
            + userdefs,
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_providerlist"_s,
        .emptyName = u"单位名称不能为空！"_s,
        .numberingKind = 2,
        .codeBox = u"CheckBox4"_s,
        .pageColumns = 3 };
}

// The data sets are taken from the grids while the members are initialised, which follows the
// order of declaration in the class: the three grids must stay declared ahead of ClientDataSet3 to
// ClientDataSet5, or rows() would be called through an unset pointer.
TForm_AA_Provider_Edit1::TForm_AA_Provider_Edit1(QWidget *owner)
    : PartnerEditor(providerEditorDeclaration(),
        { .typeColumn = u"providertypeid"_s, .typeTable = u"aa_providertype"_s, .startFlag = u"provider"_s }, owner),
      DBGridEh3(detailList(this, u"DBGridEh3"_s, u"包含产品品牌类别"_s,
          { { u"产品品牌"_s, u"by_brand"_s, 110 }, { u"产品类别"_s, u"by_goodstype"_s, 110 },
              attribute(u"保内结算属性"_s, u"typeflag1"_s), attribute(u"信息费结算属性"_s, u"typeflag2"_s),
              { u"备注"_s, u"remark"_s, 200 } },
          false)),
      DBGridEh4(detailList(this, u"DBGridEh4"_s, u"联系人"_s,
          { contact(u"姓名"_s, u"name"_s, 100),
              ListColumn::edited(u"性别"_s, u"sex"_s, 60, ListColumn::Editor::Choice, { u"男"_s, u"女"_s, u"未知"_s }),
              contact(u"部门"_s, u"department"_s, 80), contact(u"职务"_s, u"job"_s, 80),
              contact(u"联系电话"_s, u"phone"_s, 120), contact(u"E_mail"_s, u"e_mail"_s, 80),
              contact(u"QQ"_s, u"qq"_s, 80), contact(u"备注"_s, u"remark"_s, 120) },
          true)),
      DBGridEh5(detailList(this, u"DBGridEh5"_s, u"包含商场"_s, { { u"商场名称"_s, u"by_shop"_s, 300 } }, false)),
      ClientDataSet3(DBGridEh3->rows()),
      ClientDataSet4(DBGridEh4->rows()),
      ClientDataSet5(DBGridEh5->rows()),
      SpeedButton3(toolButton(u"新增"_s, this, u"SpeedButton3"_s)),
      SpeedButton5(toolButton(u"删除"_s, this, u"SpeedButton5"_s)),
      SpeedButton34(toolButton(u"新增"_s, this, u"SpeedButton34"_s)),
      SpeedButton35(toolButton(u"修改"_s, this, u"SpeedButton35"_s)),
      SpeedButton36(toolButton(u"删除"_s, this, u"SpeedButton36"_s)),
      SpeedButton13(toolButton(u"选择商场"_s, this, u"SpeedButton13"_s)),
      SpeedButton14(toolButton(u"删除商场"_s, this, u"SpeedButton14"_s))
{
    // Runs in the body because the pages go into PageControl1, which belongs to the base part and
    // has to exist by then.
    addDetailPages();
}

QWidget *TForm_AA_Provider_Edit1::detailPage(ListView *grid, const QList<QToolButton *> &buttons, const QString &note)
{
    auto *page = new QWidget(PageControl1);
    page->setAccessibleName(grid->accessibleName());
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    for (QToolButton *button : buttons) {
        // Several buttons share the captions 新增 and 删除. With the grid's name in front they can be
        // told apart by accessible name, as 联系人新增 and 包含产品品牌类别新增.
        button->setAccessibleName(grid->accessibleName() + button->text());
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
    // Grid and buttons were created as children of the form. Placing them in this page's layout
    // makes the page their parent, so they appear and vanish with its tab.
    layout->addWidget(grid);
    if (!note.isEmpty())
        layout->addWidget(new QLabel(note, page));
    return page;
}

// Pages 联系人组 (after 基本信息), 包含产品品牌类别 and 包含商场 (after 自定义).
void TForm_AA_Provider_Edit1::addDetailPages()
{
    PageControl1->insertTab(1, detailPage(DBGridEh4, { SpeedButton3, SpeedButton5 }, {}), u"联系人组"_s);
    PageControl1->addTab(
        detailPage(DBGridEh3, { SpeedButton34, SpeedButton35, SpeedButton36 },
            u"提示：保内厂商和厂商信息费结算对象通过产品品牌、产品类\r\n别和保内结算属性、信息费结算属性"
            "自动关联"_s),
        u"包含产品品牌类别"_s);
    PageControl1->addTab(
        detailPage(DBGridEh5, { SpeedButton13, SpeedButton14 }, u"提示：商场信息费结算对象通过购买商场自动关联"_s),
        u"包含商场"_s);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_AA_Provider_Edit1::AddContact);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { DeleteRow(DBGridEh4); });
    connect(SpeedButton34, &QToolButton::clicked, this, [this] { EditCoverage(0); });
    connect(SpeedButton35, &QToolButton::clicked, this, [this] { EditCoverage(1); });
    // A double click takes the same path as 修改, so the test for a current row in EditCoverage
    // serves both.
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, [this] { EditCoverage(1); });
    connect(SpeedButton36, &QToolButton::clicked, this, [this] { DeleteRow(DBGridEh3); });
    connect(SpeedButton13, &QToolButton::clicked, this, &TForm_AA_Provider_Edit1::ChooseShops);
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { DeleteRow(DBGridEh5); });
}

bool TForm_AA_Provider_Edit1::checkRecord(int mode)
{
    // The general checks come first, so their messages precede the one about the flags. After them
    // one of the three flags is enough: a partner may be a shop and a logistics company at once,
    // but not none of the three.
    if (!RecordEditor::checkRecord(mode))
        return false;
    if (check(u"provider"_s)->isChecked() || check(u"shop"_s)->isChecked() || check(u"express"_s)->isChecked())
        return true;
    InfoBox(u"厂商/供应商或商场或物流至少选择一项！"_s);
    // The flags sit on the first page while the operator may be saving from a list page; switching
    // there shows the boxes the message speaks of.
    PageControl1->setCurrentIndex(0);
    return false;
}

void TForm_AA_Provider_Edit1::recordLoaded(const QVariantMap &record, int mode)
{
    PartnerEditor::recordLoaded(record, mode);
    // A new partner still queries, with id 0: the lists then get their columns without rows,
    // provided no stored row belongs to partner 0. Those columns are needed later, as send takes
    // the key name from them.
    loadDetails(mode == 0 ? 0 : record.value(u"companyid"_s).toInt());
}

void TForm_AA_Provider_Edit1::loadDetails(int partnerId)
{
    // Inside this method the name hides the page caption declared at the top; here it is the
    // condition shared by the three queries, such as companyid=27.
    const QString own = u"companyid="_s + QString::number(partnerId);
    const std::pair<ListView *, QueryRequest> lists[]
        = { { DBGridEh3, { 0, u"v_aa_brandtypelist"_s, u"*"_s, u"by_brand asc"_s, 1, own } },
              { DBGridEh4, { 0, u"aa_linkman"_s, u"*"_s, u"linkmanid asc"_s, 1, own } },
              { DBGridEh5, { 0, u"v_aa_covershoplist"_s, u"*"_s, u"by_shop asc"_s, 1, own } } };
    // A query that fails leaves its list with an empty data set that has no columns at all, which
    // is the case send tests for before it reads the first column.
    for (const auto &[list, request] : lists)
        list->loadUnchanged(queryRows(request).value_or(DataSet()));
}

bool TForm_AA_Provider_Edit1::detailsChanged() const
{
    // Covers edits that touch a list and no box of the partner, which a comparison of the boxes
    // alone would miss.
    return ClientDataSet3->hasChanges() || ClientDataSet4->hasChanges() || ClientDataSet5->hasChanges();
}

// The partner with the changes of its lists (a new partner: the rows added to them) in one request.
std::optional<KeyReply> TForm_AA_Provider_Edit1::send(MasterDetailRequest request, bool inserting)
{
    try {
        // The names are those of the tables written to. Two of the lists were loaded from views,
        // v_aa_brandtypelist and v_aa_covershoplist, and are saved to aa_brandtype and
        // aa_covershop.
        const std::pair<QString, DataSetModel *> lists[] = { { u"aa_brandtype"_s, ClientDataSet3 },
            { u"aa_linkman"_s, ClientDataSet4 }, { u"aa_covershop"_s, ClientDataSet5 } };
        for (const auto &[table, rows] : lists) {
            const DataSet &changes = rows->dataSet();
            // The first column is taken as the key. The lists are loaded with *, so the key has to
            // stay the first column of both views and of aa_linkman.
            const QString key = changes.fields().isEmpty() ? QString() : changes.fields().first().name;
            request.details.append(detailTable(table, CollectDeltaSql(changes, key), !inserting));
        }
    } catch (const MessageError &) {
        // A MessageError while the changes are being collected ends the save before the server is
        // called, so nothing of the partner or its lists has been sent.
        InfoBox(u"保存失败！"_s);
        return std::nullopt;
    }
    return ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_MutliTB(request); });
}

std::optional<KeyReply> TForm_AA_Provider_Edit1::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    MasterDetailRequest request;
    // A column without a value marks a code still to be numbered: 33 columns with 32 values give
    // 1, equal counts give 0. The 2 repeats numberingKind of the declaration and has to change
    // with it.
    request.numbering = { columns.size() > values.size() ? 1 : 0, 2, Session().CurrentStaffId };
    request.table = u"aa_company"_s;
    // Columns and values are joined separately, so they pair up by position alone; reordering one
    // list without the other would put values into the wrong columns.
    request.insert = { columns.join(u','), values.join(u','), duplicateCondition(typed), u"编号"_s, u"companyid"_s };
    return send(request, true);
}

std::optional<Reply> TForm_AA_Provider_Edit1::callUpdate(const RowUpdateRequest &update, bool rowChanged)
{
    MasterDetailRequest request;
    request.existing = true;
    // False when only the lists were edited. The request is sent all the same, because the details
    // it carries do not depend on the partner's row having changed.
    request.updateRow = rowChanged;
    request.table = update.table;
    request.update = update.row;
    request.keyField = u"companyid"_s;
    request.masterId = RecordId;
    // The base expects a plain reply to an update; the partner's key is already known as RecordId,
    // so the one in the answer is dropped.
    return withoutKey(send(request, false));
}

void TForm_AA_Provider_Edit1::AddContact()
{
    // The row starts out empty and is filled in its cells. It counts as a change at once, even if
    // nothing is typed into it.
    DBGridEh4->appendLogged({});
    DBGridEh4->setFocus();
}

void TForm_AA_Provider_Edit1::EditCoverage(int mode)
{
    const int row = DBGridEh3->currentSourceRow();
    // Only a change needs a current row. A new row goes on with whatever row is current, which may
    // be none in an empty list.
    if (mode == 1 && (ClientDataSet3->rowCount() == 0 || row < 0))
        return;
    // The editor works on the list's own data set, not on a copy, and is modal, so this form's
    // list cannot be changed from elsewhere while it is open.
    TForm_AA_BrandType_Edit1 editor(ClientDataSet3, row, this);
    editor.EditMode = mode;
    editor.exec();
}

void TForm_AA_Provider_Edit1::ChooseShops()
{
    TForm_AA_Shop_Select1 picker(this);
    picker.exec();
    // Ticks count only when the picker was left with its choice confirmed; closing it otherwise
    // leaves the list as it was.
    if (picker.Chosen != 1)
        return;
    const DataSet &listed = ClientDataSet5->dataSet();
    for (const TForm_AA_Shop_Select1::Shop &shop : picker.tickedShops()) {
        bool known = false;
        // Shops are compared by id, not by name. With 4 and 9 in the list and 9 and 12 ticked,
        // only 12 is added, so choosing again does not double a shop.
        for (int row = 0; row < listed.rowCount() && !known; ++row)
            known = listed.value(row, u"shopid"_s).toInt() == shop.id;
        if (!known)
            ClientDataSet5->insertLoggedRow({ { u"shopid"_s, shop.id }, { u"by_shop"_s, shop.name } });
    }
}

void TForm_AA_Provider_Edit1::DeleteRow(ListView *grid)
{
    const int row = grid->currentSourceRow();
    // The order matters: the question is asked only when there is a row to delete, and a refusal
    // leaves the list untouched.
    if (grid->count() == 0 || row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    // The deletion is logged rather than carried out on the server; it travels with the other
    // changes when the partner is saved, and is lost if the form is closed without saving.
    grid->rows()->deleteLoggedRow(row);
}
