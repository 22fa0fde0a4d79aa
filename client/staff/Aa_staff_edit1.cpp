/*
 * Builds the staff editor from a declaration of boxes and columns, then reworks the pages the base
 * class has laid out: a drop-down for the education, buttons beside the formulas, and five lists
 * of what the member may use. Loading a record also loads the five lists by staff id. On saving,
 * insert and update both end in one helper that adds the changes of the lists to the request, so
 * the row and its lists travel in a single server call. Formulas are changed only through a
 * separate dialog.
 */
#include "staff/Aa_staff_edit1.h"

#include "FormParts.h"
#include "MessageError.h"
#include "WireRowRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "staff/Aa_staff_formula.h"
#include "staff/PermittedList.h"
#include "staff/StaffPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = EditorField::Kind;

// These titles assign each box to a tab page, and login is used again in addLists as the
// accessible name of the first list.
const QString basic = u"基本信息"_s;
const QString formulas = u"提成公式"_s;
const QString login = u"登陆设置"_s;
// The declaration and callInsert both pass this number, so they ask for the same numbering.
constexpr int staffNumbering = 4;

// A text box whose longer text is refused with `tooLong` (the label's own name unless given).
EditorField text(
    const QString &name, const QString &label, const QString &field, int limit, const QString &tooLong = {})
{
    // The limit and its refusal text belong together. The address box is labelled 住址 but passes
    // 地址, so its refusal reads 地址太长，请重新输入！
    EditorField made = pageBox(name, label, field, Kind::Text, basic);
    made.maxLength = limit;
    made.tooLong = (tooLong.isEmpty() ? label : tooLong) + u"太长，请重新输入！"_s;
    return made;
}

// A drop-down list of a table's rows in use after an empty entry; the empty entry saves null.
EditorField lookup(const QString &name, const QString &label, const QString &field, const QString &table,
    const QString &where = u"useflag=0"_s)
{
    EditorField made = pageBox(name, label, field, Kind::Choice, basic);
    made.choicesFrom = table;
    // The key column normally has the same name in both tables, as with departmentid. The shop is
    // the exception: the staff column shopid holds a companyid of aa_company.
    made.choiceKey = field == u"shopid"_s ? u"companyid"_s : field;
    made.choiceOrder = u"name asc"_s;
    made.choiceCondition = where;
    made.emptyIsNull = true;
    return made;
}

EditorField number(const QString &name, const QString &label, const QString &field, const QString &fallback)
{
    EditorField made = pageBox(name, label, field, Kind::Number, basic);
    // The fallback depends on the column: 0 for base pay and allowance, but 1 for the sales
    // discount.
    made.fallback = fallback;
    return made;
}

// The formulas, first: their boxes are read-only and filled by the formula editor only.
const QList<std::pair<QString, QString>> formulaBoxes { { u"rpformula"_s, u"维修提成"_s },
    { u"isformula"_s, u"安装提成"_s }, { u"ssformula"_s, u"销售提成"_s }, { u"exformula"_s, u"配送提成"_s } };

QList<EditorField> staffFields()
{
    QList<EditorField> fields;
    // The position in formulaBoxes is the formula kind used throughout the editor. Kind 0 becomes
    // Memo1 on rpformula and kind 3 becomes Memo4 on exformula. Because these boxes come first,
    // their page is created first, which the constructor corrects by moving a tab.
    for (int kind = 0; kind < formulaBoxes.size(); ++kind) {
        const auto &[column, label] = formulaBoxes.at(kind);
        fields.append(pageBox(u"Memo"_s + QString::number(kind + 1), label, column, Kind::Text, formulas));
    }
    EditorField code = pageBox(u"Edit1"_s, u"员工编号"_s, u"tablecode"_s, Kind::Text, QString());
    code.required = u"员工编号不能为空！"_s;
    EditorField sex = pageBox(u"ComboBox2"_s, u"性别"_s, u"sex"_s, Kind::Choice, basic);
    sex.choices = { u"男"_s, u"女"_s, u"未知"_s };
    fields += {
        { u"Edit3"_s, u"员工姓名"_s, u"name"_s, Kind::Name, 50, u"姓名太长，请重新输入！"_s },
        { u"Edit24"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码太长，请重新输入！"_s },
        code,
        pageBox(u"MaskEdit1"_s, u"出生日期"_s, u"birthday"_s, Kind::Date, basic),
        sex,
        text(u"Edit2"_s, u"籍贯"_s, u"place"_s, 50),
        text(u"ComboBox1Edit"_s, u"学历"_s, u"education"_s, 50),
        text(u"Edit4"_s, u"专业"_s, u"professional"_s, 50),
        lookup(u"ComboBox4"_s, u"技术等级"_s, u"dispatchgradeid"_s, u"aa_dispatchgrade"_s),
        text(u"Edit16"_s, u"毕业院校"_s, u"school"_s, 100),
        text(u"Edit17"_s, u"职务"_s, u"job"_s, 50),
        lookup(u"ComboBox3"_s, u"部门"_s, u"departmentid"_s, u"aa_department"_s),
        pageBox(u"MaskEdit2"_s, u"入职日期"_s, u"entrydate"_s, Kind::Date, basic),
        text(u"Edit5"_s, u"工资账号"_s, u"salaryaccount"_s, 50),
        number(u"Edit6"_s, u"底薪"_s, u"absepay"_s, u"0"_s),
        number(u"Edit7"_s, u"津贴"_s, u"subsidy"_s, u"0"_s),
        number(u"Edit11"_s, u"销售折扣"_s, u"lowdisc1"_s, u"1"_s),
        text(u"Edit8"_s, u"身份证号"_s, u"idcard"_s, 50),
        text(u"Edit9"_s, u"联系电话"_s, u"phone"_s, 50),
        text(u"Edit13"_s, u"住址"_s, u"adr"_s, 100, u"地址"_s),
        text(u"Edit12"_s, u"邮编"_s, u"zip"_s, 10),
        pageBox(u"MaskEdit3"_s, u"离职日期"_s, u"leavedate"_s, Kind::Date, basic),
        pageBox(u"Edit14"_s, u"E_MAIL"_s, u"e_mail"_s, Kind::Text, basic),
        lookup(u"ComboBox5"_s, u"购买商场"_s, u"shopid"_s, u"aa_company"_s, u"shop=1 and useflag=0"_s),
        lookup(u"ComboBox6"_s, u"结算方式"_s, u"chargetypeid"_s, u"aa_chargetype"_s),
        lookup(u"ComboBox7"_s, u"发票类别"_s, u"invoiceid"_s, u"aa_invoice"_s),
        text(u"Edit19"_s, u"备注"_s, u"remark"_s, 100),
    };
    // Box name, label and column for each tick box on the basic page. The leaver tick box 离职标志 is
    // bound to the column useflag.
    const QList<std::tuple<QString, QString, QString>> flags { { u"CheckBox1"_s, u"技术员标志"_s, u"technician"_s },
        { u"CheckBox3"_s, u"业务员标志"_s, u"salesman"_s }, { u"CheckBox4"_s, u"质检员标志"_s, u"qc"_s },
        { u"CheckBox5"_s, u"回访/拜访员"_s, u"visit"_s }, { u"CheckBox6"_s, u"配送员标志"_s, u"express"_s },
        { u"CheckBox8"_s, u"离职标志"_s, u"useflag"_s } };
    for (const auto &[name, label, column] : flags)
        fields.append(pageBox(name, label, column, Kind::Flag, basic));
    // Kept apart from the others because it belongs to the login page; addLists finds that page
    // through this very box.
    fields.append(pageBox(u"CheckBox2"_s, u"登陆标志"_s, u"loginflag"_s, Kind::Flag, login));
    return fields;
}

// These groups are joined into both the insert and the update column lists, so a column added to a
// group reaches both.
const QStringList personal { u"place"_s, u"education"_s, u"professional"_s, u"school"_s, u"job"_s };
const QStringList contact { u"idcard"_s, u"phone"_s, u"zip"_s, u"adr"_s, u"e_mail"_s };
const QStringList flagColumns { u"technician"_s, u"salesman"_s, u"qc"_s, u"visit"_s, u"express"_s, u"useflag"_s,
    u"loginflag"_s };
// Indexed by formula kind, so the order has to match formulaBoxes, the buttons in
// addFormulaButtons and the kinds the formula dialog knows.
const QStringList formulaColumns { u"rpformula"_s, u"isformula"_s, u"ssformula"_s, u"exformula"_s };

QString flagShown(const QVariant &value)
{
    // A null value converts to 0 and therefore shows nothing, like a flag that is not set.
    return value.toInt() != 0 ? u"√"_s : QString();
}
} // namespace

// Describes the staff record to the base editor. Insert and update name the same 38 columns, one
// for each declared box, and differ only in the place of dispatchgradeid. A new box needs its
// column in both lists, or it would be shown but not saved.
DictionaryDeclaration staffEditorDeclaration()
{
    const QStringList head { u"name"_s, u"namecode"_s, u"tablecode"_s, u"birthday"_s, u"sex"_s };
    const QStringList pay { u"entrydate"_s, u"salaryaccount"_s, u"absepay"_s, u"subsidy"_s, u"lowdisc1"_s };
    const QStringList tail { u"leavedate"_s, u"remark"_s };
    return { .editorName = u"Form_AA_Staff_Edit1"_s,
        .listCaption = u"员工目录"_s,
        .editorCaption = u"员工资料"_s,
        .table = u"aa_staff"_s,
        .rightsRow = u"01004"_s,
        .layout = RowLayout({}, u"staffid"_s),
        .fields = staffFields(),
        .insertColumns = head + personal
            + QStringList { u"departmentid"_s, u"dispatchgradeid"_s, u"shopid"_s, u"chargetypeid"_s, u"invoiceid"_s }
            + pay + contact + tail + flagColumns + formulaColumns,
        .updateColumns = head + personal
            + QStringList { u"departmentid"_s, u"shopid"_s, u"chargetypeid"_s, u"invoiceid"_s, u"dispatchgradeid"_s }
            + pay + contact + tail + flagColumns + formulaColumns,
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_stafflist"_s,
        .emptyName = u"姓名不能为空！"_s,
        .numberingKind = staffNumbering,
        .codeBox = u"CheckBox9"_s,
        .pageColumns = 3 };
}

TForm_AA_Staff_Edit1::TForm_AA_Staff_Edit1(QWidget *owner)
    : RecordEditor(staffEditorDeclaration(), owner),
      SpeedButton6(toolButton(u"维修提成"_s, this, u"SpeedButton6"_s)),
      SpeedButton7(toolButton(u"安装提成"_s, this, u"SpeedButton7"_s)),
      SpeedButton8(toolButton(u"销售提成"_s, this, u"SpeedButton8"_s)),
      SpeedButton3(toolButton(u"配送提成"_s, this, u"SpeedButton3"_s))
{
    // The base constructor has already built the boxes from the declaration, so they can be looked
    // up by column name from here on.
    edit(u"lowdisc1"_s)->setToolTip(u"提示：折扣在权限中设置限制销售折扣后有效"_s);
    choice(u"shopid"_s)->setToolTip(u"默认购买商场"_s);
    choice(u"chargetypeid"_s)->setToolTip(u"默认结算方式"_s);
    choice(u"invoiceid"_s)->setToolTip(u"默认发票类别"_s);
    // The tab bar belongs to the QTabWidget, so the page moves along with its tab. This runs while
    // the declared pages are the only ones; addLists then appends its four tabs behind them.
    PageControl1->tabBar()->moveTab(1, 0); // 基本信息 before 提成公式, whose boxes are declared first
    placeEducation();
    addFormulaButtons();
    addLists();
}

// 学历 is typed or picked from the usual degrees: its box becomes the text of a drop-down with free typing.
void TForm_AA_Staff_Edit1::placeEducation()
{
    // The existing line edit is kept and moved into the drop-down, so edit("education") goes on
    // returning the box that holds the text.
    QLineEdit *line = edit(u"education"_s);
    QWidget *page = line->parentWidget();
    ComboBox1 = named(new QComboBox(page), u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"学历"_s);
    ComboBox1->setEditable(true);
    // A typed degree stays text of this record and is not added to the choices.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // replaceWidget hands the old layout item to the caller, who has to delete it. That frees only
    // the item, not the line edit, which is still needed by the next statement.
    delete page->layout()->replaceWidget(line, ComboBox1);
    // The drop-down takes ownership of the line edit and drops the one that setEditable created.
    ComboBox1->setLineEdit(line);
    ComboBox1->addItems(
        { u"小学"_s, u"中学"_s, u"高中"_s, u"技校"_s, u"中专"_s, u"大专"_s, u"本科"_s, u"硕士"_s, u"博士"_s });
    StartValues.insert(u"education"_s, u"本科"_s);
}

namespace {
// Leaves one row of a page's grid to grow.
void growOnly(QGridLayout *grid, int growing)
{
    // The growing row may lie one past the last used one. With 4 rows and growing 4, rows 0 to 3
    // get stretch 0 and the empty row 4 gets 1, which pushes the content to the top.
    const int rows = qMax(grid->rowCount(), growing + 1);
    for (int row = 0; row < rows; ++row)
        grid->setRowStretch(row, row == growing ? 1 : 0);
}
}

// One formula a row: its label, its read-only box and the button of the formula editor.
void TForm_AA_Staff_Edit1::addFormulaButtons()
{
    // Ordered by formula kind, not by button number: repair, installation, sales, delivery.
    const QList<QToolButton *> buttons { SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton3 };
    // The cast relies on the base class laying out its pages in a QGridLayout. The page is reached
    // through the box, so the order of the tabs does not matter.
    auto *grid = static_cast<QGridLayout *>(edit(u"rpformula"_s)->parentWidget()->layout());
    QList<QWidget *> placed; // label, box, label, box ... as the page was laid out
    // takeAt gives up ownership of the item, so it is deleted here; the widgets remain children of
    // the page and are placed again below. Items without a widget are dropped.
    while (QLayoutItem *item = grid->takeAt(0)) {
        if (item->widget())
            placed.append(item->widget());
        delete item;
    }
    for (int kind = 0; kind < buttons.size(); ++kind) {
        edit(formulaColumns.at(kind))->setReadOnly(true);
        buttons.at(kind)->setAccessibleName(buttons.at(kind)->text());
        // Labels and boxes alternate in placed, so kind 2 finds its label at 4 and its box at 5.
        // This holds only while the formula page carries nothing but these pairs.
        grid->addWidget(placed.at(2 * kind), kind, 0);
        grid->addWidget(placed.at(2 * kind + 1), kind, 1);
        grid->addWidget(buttons.at(kind), kind, 2);
        connect(buttons.at(kind), &QToolButton::clicked, this, [this, kind] { editFormula(kind); });
    }
    // Row 4 is empty and takes the spare height, so the four formula rows stay together at the
    // top.
    growOnly(grid, int(buttons.size()));
}

void TForm_AA_Staff_Edit1::addLists()
{
    // The position in this list is used everywhere below: for the page title, the two button
    // names, the object names and the ClientDataSet members. An entry put in the middle would
    // shift them all. Stores and prices are the two lists with a defaultflag column, the mark for
    // the default store or price.
    const QList<PermittedListDeclaration> lists {
        { u"aa_staffauthority"_s, u"v_aa_staffauthority"_s, u"staffauthorityid"_s, u"by_authority asc"_s,
            u"authorityid"_s, { { u"权限组"_s, u"by_authority"_s, 300 } }, u"选择权限"_s, u"删除权限"_s, QString(),
            pickRightsGroups },
        { u"aa_staffstore"_s, u"v_aa_staffstore"_s, u"staffstoreid"_s, u"by_store asc"_s, u"storeid"_s,
            { { u"属性1"_s, u"by_typeflag1"_s, 60 }, { u"属性2"_s, u"by_typeflag2"_s, 60 },
                { u"仓库"_s, u"by_store"_s, 300 },
                { u"默认使用仓库"_s, u"defaultflag"_s, 80, Qt::AlignCenter, ListColumn::SortBy::Text, {},
                    ListColumn::Editor::None, {}, flagShown } },
            u"选择仓库"_s, u"删除仓库"_s, u"提示：使用仓库为空，则可以使用全部仓库"_s, pickStores, true },
        { u"aa_staffprice"_s, u"v_aa_staffprice"_s, u"staffpriceid"_s, u"pricename asc"_s, u"pricename"_s,
            { { u"价格名称"_s, u"pricename"_s, 300 },
                { u"默认执行价格"_s, u"defaultflag"_s, 80, Qt::AlignLeft, ListColumn::SortBy::Text, {},
                    ListColumn::Editor::None, {}, listYesNo } },
            u"选择价格"_s, u"删除价格"_s, u"提示：使用价格为空，则可以查询全部价格"_s, pickPriceNames, true },
        { u"aa_staffdepartment"_s, u"v_aa_staffdepartment"_s, u"staffdepartmentid"_s, u"by_department asc"_s,
            u"departmentid"_s, { { u"操作部门"_s, u"by_department"_s, 300 } }, u"选择部门"_s, u"删除部门"_s,
            u"提示：操作部门为空，则可以操作全部部门"_s, pickDepartments },
        { u"aa_staffbrand"_s, u"v_aa_staffbrand"_s, u"staffbrandid"_s, u"by_brand asc"_s, u"brandid"_s,
            { { u"操作品牌"_s, u"by_brand"_s, 300 } }, u"选择品牌"_s, u"删除品牌"_s,
            u"提示：操作品牌为空，则可以操作全部品牌"_s, pickBrands },
    };
    const QStringList pages { login, u"可使用仓库"_s, u"可使用产品价格"_s, u"可操作业务部门"_s, u"可操作品牌"_s };
    // Two names for each list, the choose button before the delete button: list 1, the stores,
    // takes entries 2 and 3, SpeedButton9 and SpeedButton10.
    const QStringList buttonNames { u"SpeedButton34"_s, u"SpeedButton36"_s, u"SpeedButton9"_s, u"SpeedButton10"_s,
        u"SpeedButton11"_s, u"SpeedButton12"_s, u"SpeedButton13"_s, u"SpeedButton14"_s, u"SpeedButton4"_s,
        u"SpeedButton5"_s };
    for (int i = 0; i < lists.size(); ++i) {
        auto *list = named(new PermittedList(lists.at(i), this), u"ClientDataSet"_s + QString::number(i + 1));
        named(list->grid, u"DBGridEh"_s + QString::number(i + 1))->setAccessibleName(pages.at(i));
        named(list->chooseButton, buttonNames.at(2 * i));
        named(list->deleteButton, buttonNames.at(2 * i + 1));
        m_lists.append(list);
        // The rights groups share the login page with the login flag, while each of the other
        // lists gets a tab of its own.
        if (i == 0) {
            auto *grid = static_cast<QGridLayout *>(check(u"loginflag"_s)->parentWidget()->layout());
            // Read before the list is added, so it is the first free row. The list fills that row
            // up to the last column and is the only one to grow.
            const int row = grid->rowCount();
            grid->addWidget(list, row, 0, 1, -1);
            growOnly(grid, row);
        } else {
            list->setAccessibleName(pages.at(i));
            PageControl1->addTab(list, pages.at(i));
        }
    }
    // The members are other names for entries of m_lists, which loading, change checks and saving
    // go through.
    ClientDataSet1 = m_lists.at(0);
    ClientDataSet2 = m_lists.at(1);
    ClientDataSet3 = m_lists.at(2);
    ClientDataSet4 = m_lists.at(3);
    ClientDataSet5 = m_lists.at(4);
    SpeedButton34 = ClientDataSet1->chooseButton;
    SpeedButton36 = ClientDataSet1->deleteButton;
    ClientDataSet2->grid->setToolTip(u"双击选择或取消默认使用仓库标志"_s);
    ClientDataSet3->grid->setToolTip(u"双击选择或取消默认使用价格标志"_s);
    // Stores whose first property is 废品 are written in red. The row is looked up at each call, so
    // the colour follows the current data; an empty QVariant sets no colour.
    ClientDataSet2->grid->sorter()->setRowTextColour([this](int, int sourceRow) -> QVariant {
        const bool waste = ClientDataSet2->grid->rows()->value(sourceRow, u"by_typeflag1"_s).toString() == u"废品"_s;
        return waste ? QVariant(QColor(Qt::red)) : QVariant();
    });
}

void TForm_AA_Staff_Edit1::editFormula(int kind)
{
    QLineEdit *formula = edit(formulaColumns.at(kind));
    TForm_AA_Staff_Formula dialog(this);
    // Kind and text have to be set before exec, because the dialog chooses its usable items and
    // remembers the opening text when it is shown.
    dialog.FormulaKind = kind;
    dialog.RichEdit1->setPlainText(formula->text());
    dialog.exec();
    // Confirmed decides, not the result of exec. After a cancel the box keeps its old formula.
    if (dialog.Confirmed == 1)
        formula->setText(dialog.RichEdit1->toPlainText().trimmed());
}

void TForm_AA_Staff_Edit1::recordLoaded(const QVariantMap &record, int mode)
{
    // Mode 0 is a new record; any other mode shows an existing one, whose staffid is in the
    // record.
    if (mode == 0) {
        // Only the first new record after opening starts in the list's department; it counts as a change.
        if (DefaultDepartmentId != 0) {
            QComboBox *department = choice(u"departmentid"_s);
            // findData gives -1 for a department that is not among the choices, for example one no
            // longer in use; qMax turns that into 0, the empty entry.
            department->setCurrentIndex(qMax(0, department->findData(DefaultDepartmentId)));
            // Cleared after use, so that further new records in the same editor start without it.
            DefaultDepartmentId = 0;
        }
    } else {
        // The first member's rights groups are not edited here.
        const bool first = record.value(u"staffid"_s).toInt() == 1;
        SpeedButton34->setEnabled(!first);
        SpeedButton36->setEnabled(!first);
    }
    // A new member has no id yet, so the lists are loaded for 0.
    const int staffId = mode == 0 ? 0 : record.value(u"staffid"_s).toInt();
    // A list that cannot be read stops the loading: it and the lists after it stay empty.
    bool read = true;
    for (PermittedList *list : std::as_const(m_lists))
        read = read && list->load(staffId);
}

// Tells the base editor about changes that are in the lists and not in the boxes; one changed list
// is enough.
bool TForm_AA_Staff_Edit1::detailsChanged() const
{
    for (const PermittedList *list : m_lists) {
        if (list->hasChanges())
            return true;
    }
    return false;
}

// The request is taken by value, so the list changes are appended to a copy of its own. They are
// added in the order of m_lists.
std::optional<KeyReply> TForm_AA_Staff_Edit1::send(MasterDetailRequest request, bool inserting)
{
    try {
        for (const PermittedList *list : std::as_const(m_lists))
            request.details.append(list->changes(inserting));
    } catch (const MessageError &error) {
        // A list can refuse by throwing. The message is shown and the method returns before the
        // server call, so neither the row nor any other list is saved.
        InfoBox(error.message());
        return std::nullopt;
    }
    return ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_MutliTB(request); });
}

std::optional<KeyReply> TForm_AA_Staff_Edit1::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    MasterDetailRequest request;
    // More columns than values means that a column was named without a value, and the first member
    // is then 1 to switch numbering on: 38 columns with 37 values give 1, 38 with 38 give 0.
    request.numbering = { columns.size() > values.size() ? 1 : 0, staffNumbering, Session().CurrentStaffId };
    request.table = u"aa_staff"_s;
    // Columns and values are joined in the order received, so they have to correspond by position.
    // The duplicate condition comes from the typed values.
    request.insert = { columns.join(u','), values.join(u','), duplicateCondition(typed), u"编号"_s, u"staffid"_s };
    return send(request, true);
}

std::optional<Reply> TForm_AA_Staff_Edit1::callUpdate(const RowUpdateRequest &request, bool rowChanged)
{
    MasterDetailRequest save;
    save.existing = true;
    // When only the lists have changed this is false, and the request still goes out for their
    // sake with the row marked as not to be updated.
    save.updateRow = rowChanged;
    save.table = u"aa_staff"_s;
    save.update = request.row;
    save.keyField = u"staffid"_s;
    // The id of the existing record, which ties the list changes to their member.
    save.masterId = RecordId;
    // send answers with a KeyReply for both cases; an update needs no new key, so the reply is
    // reduced to a plain one.
    return withoutKey(send(save, false));
}
