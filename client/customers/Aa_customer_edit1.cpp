/*
 * Describes the customer record to the shared partner editor as data. Small helpers build the
 * boxes, customerFields gathers them, and customerEditorDeclaration adds the table, the columns to
 * save and the messages. The constructor passes that declaration with the partner settings to
 * PartnerEditor. A box and a saved column meet through the field name, so a new stored field needs
 * a box and an entry in both column lists.
 */
#include "customers/Aa_customer_edit1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = EditorField::Kind;

const QString basic = u"基本信息"_s;
const QString own = u"自定义"_s;
const QString plan = u"促销拜访计划"_s;

// The message is built from what, not from the label: the E_Mail box is labelled E_Mail but
// complains about Email太长，请重新输入！
EditorField text(const QString &name, const QString &label, const QString &field, int limit, const QString &what,
    const QString &page = basic)
{
    EditorField box = pageBox(name, label, field, Kind::Text, page);
    box.maxLength = limit;
    box.tooLong = what + u"太长，请重新输入！"_s;
    return box;
}

// start is kept as text in the box's fallback: 0 for the two credit boxes, and 30, 15 and 90 for
// the three numbers of the visit plan.
EditorField number(
    const QString &name, const QString &label, const QString &field, const QString &start, const QString &page = basic)
{
    EditorField box = pageBox(name, label, field, Kind::Number, page);
    box.fallback = start;
    return box;
}

EditorField flag(const QString &name, const QString &label, const QString &field, const QString &page = basic)
{
    return pageBox(name, label, field, Kind::Flag, page);
}

// Sets no length limit or message, because its boxes (ar, ap and balance) stand in neither column
// list: they show figures of the record view and are not among the saved columns.
EditorField shown(const QString &name, const QString &label, const QString &field)
{
    EditorField box { name, label, field, Kind::Text };
    box.page = basic;
    return box;
}

QList<EditorField> customerFields()
{
    // The empty page name replaces the default basic page, so the code, like the name and the 助记码
    // declared without a page, belongs to none of the three named pages.
    EditorField code = text(u"Edit2"_s, u"客户编号"_s, u"tablecode"_s, 50, u"客户编号"_s, QString());
    code.required = u"客户编号不能为空！"_s;
    // The first three choices each have a number box of the same label further down (pt_days,
    // pt_date, pt_saledays); 不限方式 has none.
    EditorField mode { u"BoxGoodsFlag"_s, u"拜访方式"_s, u"pt_type"_s, Kind::Choice };
    mode.choices = { u"拜访周期"_s, u"拜访日期"_s, u"拜访条件"_s, u"不限方式"_s };
    mode.page = plan;
    EditorField start = pageBox(u"MaskEdit2"_s, u"拜访起始"_s, u"pt_start1"_s, Kind::Date, plan);
    // One date box serves three columns. Only pt_start1 is named in the column lists of the
    // declaration; the other two are named here alone.
    start.alsoWrites = { u"pt_start2"_s, u"pt_start3"_s };
    QList<EditorField> fields {
        { u"Edit1"_s, u"客户名称"_s, u"name"_s, Kind::Name, 200, u"客户名称太长，请重新输入！"_s },
        { u"Edit24"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 200, u"助记码太长，请重新输入！"_s },
        code,
        pageLookup(u"BoxType"_s, u"类别"_s, u"customertypeid"_s, u"by_customertype"_s),
        pageLookup(u"BoxSalesman"_s, u"业务员"_s, u"salesmanid"_s, u"by_salesman"_s),
        pageLookup(u"BoxArea"_s, u"区域"_s, u"areaid"_s, u"by_area"_s),
        text(u"Edit17"_s, u"联系人"_s, u"linkman"_s, 50, u"联系人"_s),
        pageBox(u"MaskEdit1"_s, u"出生日期"_s, u"birthday"_s, Kind::Date, basic),
        text(u"Edit4"_s, u"联系电话"_s, u"phone"_s, 100, u"联系电话"_s),
        text(u"Edit8"_s, u"地址"_s, u"adr"_s, 100, u"地址"_s),
        text(u"Edit9"_s, u"邮编"_s, u"zip"_s, 10, u"邮编"_s),
        text(u"Edit12"_s, u"网址"_s, u"url"_s, 100, u"网址"_s),
        text(u"Edit11"_s, u"E_Mail"_s, u"e_mail"_s, 50, u"Email"_s),
        text(u"Edit13"_s, u"QQ"_s, u"qq"_s, 50, u"QQ"_s),
        number(u"Edit21"_s, u"信用金额"_s, u"creditamt"_s, u"0"_s),
        number(u"Edit6"_s, u"信用天数"_s, u"creditdays"_s, u"0"_s),
        shown(u"Edit23"_s, u"应收款"_s, u"ar"_s),
        shown(u"Edit25"_s, u"应付款"_s, u"ap"_s),
        shown(u"Edit26"_s, u"往来余款"_s, u"balance"_s),
        text(u"Edit14"_s, u"备注"_s, u"remark"_s, 500, u"备注"_s),
        flag(u"CheckBox1"_s, u"同为厂商标志"_s, u"provider"_s),
        flag(u"CheckBox5"_s, u"同为物流标志"_s, u"express"_s),
        flag(u"CheckBox2"_s, u"回访标志"_s, u"visit"_s),
        flag(u"CheckBox6"_s, u"会员标志"_s, u"memberflag"_s),
        flag(u"CheckBox3"_s, u"停用标志"_s, u"useflag"_s),
    };
    // For i = 3 this gives box ZDY3 on the page 自定义 with the label 客户自定义3 and the column userdef3.
    // The upper bound must agree with the userdefs list of the declaration.
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        fields.append(text(u"ZDY"_s + n, u"客户自定义"_s + n, u"userdef"_s + n, 50, u"客户自定义"_s + n, own));
    }
    // The visit plan boxes come last, so the fields of the list run through the pages in the order
    // 基本信息, 自定义, 促销拜访计划.
    fields << mode << start << number(u"Edit3"_s, u"拜访周期"_s, u"pt_days"_s, u"30"_s, plan)
           << number(u"Edit5"_s, u"拜访日期"_s, u"pt_date"_s, u"15"_s, plan)
           << number(u"Edit7"_s, u"拜访条件"_s, u"pt_saledays"_s, u"90"_s, plan)
           << text(u"Edit10"_s, u"拜访备注"_s, u"pt_remark"_s, 4000, u"拜访备注"_s, plan)
           << flag(u"CheckBox7"_s, u"启用促销拜访计划"_s, u"pt_flag"_s, plan);
    return fields;
}
} // namespace

DictionaryDeclaration customerEditorDeclaration()
{
    // These three lists are shared by insertColumns and updateColumns, so a change here reaches
    // both.
    const QStringList common { u"linkman"_s, u"birthday"_s, u"phone"_s, u"adr"_s };
    const QStringList userdefs { u"userdef1"_s, u"userdef2"_s, u"userdef3"_s, u"userdef4"_s, u"userdef5"_s };
    const QStringList visits { u"pt_type"_s, u"pt_start1"_s, u"pt_days"_s, u"pt_date"_s, u"pt_saledays"_s,
        u"pt_remark"_s, u"pt_flag"_s };
    // Rows are saved to aa_company but read through v_aa_customerlist. The insert and update lists
    // hold the same columns in a slightly different order: e_mail and zip are swapped, and so are
    // useflag and express. A column added to just one of them would be left out of the other kind
    // of save.
    return { .editorName = u"Form_AA_Customer_Edit1"_s,
        .listCaption = u"客户目录"_s,
        .editorCaption = u"客户资料"_s,
        .table = u"aa_company"_s,
        .rightsRow = u"01013"_s,
        .layout = RowLayout({}, u"companyid"_s),
        .fields = customerFields(),
        .insertColumns
        = QStringList { u"name"_s, u"namecode"_s, u"tablecode"_s, u"areaid"_s, u"customertypeid"_s, u"salesmanid"_s }
            + common
            + QStringList { u"e_mail"_s, u"zip"_s, u"url"_s, u"qq"_s, u"remark"_s, u"creditamt"_s, u"creditdays"_s,
                u"provider"_s, u"visit"_s, u"useflag"_s, u"express"_s, u"memberflag"_s }
            + userdefs + visits,
        .updateColumns
        = QStringList { u"name"_s, u"namecode"_s, u"tablecode"_s, u"areaid"_s, u"customertypeid"_s, u"salesmanid"_s }
            + common
            + QStringList { u"zip"_s, u"e_mail"_s, u"url"_s, u"qq"_s, u"remark"_s, u"creditamt"_s, u"creditdays"_s,
                u"provider"_s, u"visit"_s, u"express"_s, u"useflag"_s, u"memberflag"_s }
            + userdefs + visits,
        .duplicateCaption = u"编号"_s,
        .duplicateField = u"tablecode"_s,
        .recordView = u"v_aa_customerlist"_s,
        .emptyName = u"客户名称不能为空！"_s,
        .numberingKind = 1,
        .codeBox = u"CheckBox4"_s,
        .pageColumns = 3 };
}

// The customer column has no box and is in neither column list; insertFlag is the one place that
// names it. The startFlag visit is the column behind the box 回访标志.
TForm_AA_Customer_Edit1::TForm_AA_Customer_Edit1(QWidget *owner)
    : PartnerEditor(customerEditorDeclaration(),
        { .typeColumn = u"customertypeid"_s,
            .typeTable = u"aa_customertype"_s,
            .startFlag = u"visit"_s,
            .insertFlag = u"customer"_s },
        owner)
{
}
