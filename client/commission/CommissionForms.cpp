/*
 * Makes the commission forms available to the shell by name and supplies the default columns of
 * their two list grids. Plain forms are made from an owner alone, while the line editor also needs
 * the kind and id of a bill and is therefore registered as a parameter form. The two functions are
 * independent: registering the forms does not add the grid defaults.
 */
#include "commission/CommissionForms.h"

#include "commission/Aa_discaccredit.h"
#include "commission/Aa_dispatchdetail_edit1.h"
#include "commission/Aa_roletype_select1.h"
#include "commission/Oa_dispatchdetail.h"
#include "commission/Oa_salarytotal.h"
#include "core/GridDefaults.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerCommissionForms()
{
    // Both dialogs are created anew by their maker on each request and belong to the owner passed
    // in.
    const QList<std::pair<QString, FormRegistry::Maker>> forms {
        { u"TForm_AA_DiscAccredit"_s, [](QWidget *owner) { return new TForm_AA_DiscAccredit(owner); } },
        { u"TForm_AA_Roletype_Select1"_s, [](QWidget *owner) { return new TForm_AA_Roletype_Select1(owner); } },
    };
    for (const auto &[name, maker] : forms) {
        // A name already registered is skipped, so calling this function a second time does not
        // add the form twice.
        if (!FormRegistry::hasForm(name))
            FormRegistry::addForm(name, maker);
    }
    FormRegistry::addFormOnce<TForm_OA_Dispatchdetail>(u"TForm_OA_Dispatchdetail"_s);
    FormRegistry::addFormOnce<TForm_OA_SalaryTotal>(u"TForm_OA_SalaryTotal"_s);
    // The bill lists open the commission lines of their bill: its kind and id.
    if (!FormRegistry::hasForm(u"TForm_AA_Dispatchdetail_Edit1"_s))
        FormRegistry::addParameterForm(
            u"TForm_AA_Dispatchdetail_Edit1"_s, [](QWidget *owner, const FormRegistry::FormParameters &bill) {
                auto *editor = new TForm_AA_Dispatchdetail_Edit1(owner);
                // Kind and id are set before the editor is handed back, because it loads its rows
                // when it is shown. For repair bill 15 the opener passes kind 2 and id 15.
                editor->ReferBillType = bill.billKind;
                editor->ReferBillId = bill.billId;
                return editor;
            });
}

// The first text of each entry names the grid and the second the data field, so both have to match
// what the grid and its query use. Heading and width follow. Within a grid the entries stand in
// the order of its columns, and the number after the width is 1 for the amounts and 0 for the
// rest.
void registerCommissionGridDefaults()
{
    GridDefaults::add({
        { u"员工提成奖惩", u"billdate", u"日期", 85, 0, true },
        { u"员工提成奖惩", u"by_billtype", u"类型", 50, 0, true },
        { u"员工提成奖惩", u"by_staffno", u"工号", 70, 0, true },
        { u"员工提成奖惩", u"by_staff", u"姓名", 70, 0, true },
        { u"员工提成奖惩", u"by_roletype", u"角色", 70, 0, true },
        { u"员工提成奖惩", u"amt", u"金额", 80, 1, true },
        { u"员工提成奖惩", u"billcode", u"业务编号", 125, 0, true },
        { u"员工提成奖惩", u"by_referbilltype", u"业务类型", 70, 0, true },
        { u"员工提成奖惩", u"by_customer", u"客户名称", 120, 0, true },
        { u"员工提成奖惩", u"linkman", u"联系人", 70, 0, true },
        { u"员工提成奖惩", u"phone", u"联系电话", 100, 0, true },
        { u"员工提成奖惩", u"adr", u"地址", 150, 0, true },
        { u"员工提成奖惩", u"by_brand", u"产品品牌", 80, 0, true },
        { u"员工提成奖惩", u"by_goodstype", u"产品类别", 80, 0, true },
        { u"员工提成奖惩", u"goodsmodal", u"产品型号", 100, 0, true },
        { u"员工提成奖惩", u"sn1", u"序列号1", 100, 0, true },
        { u"员工提成奖惩", u"sn2", u"序列号2", 100, 0, true },
        { u"员工提成奖惩", u"remark", u"备注", 150, 0, true },
        { u"员工提成奖惩", u"by_department", u"部门", 80, 0, false },
        { u"员工工资汇总", u"by_date", u"日期", 160, 0, true },
        { u"员工工资汇总", u"tablecode", u"工号", 70, 0, true },
        { u"员工工资汇总", u"name", u"姓名", 70, 0, true },
        { u"员工工资汇总", u"by_department", u"部门", 80, 0, true },
        { u"员工工资汇总", u"absepay", u"底薪", 80, 1, true },
        { u"员工工资汇总", u"subsidy", u"津贴", 80, 1, true },
        { u"员工工资汇总", u"by_commission", u"提成", 80, 1, true },
        { u"员工工资汇总", u"by_reward", u"奖惩", 80, 1, true },
        { u"员工工资汇总", u"by_other", u"其它", 80, 1, true },
        { u"员工工资汇总", u"by_total", u"合计", 90, 1, true },
        { u"员工工资汇总", u"salaryaccount", u"工资账号", 120, 0, true },
        { u"员工工资汇总", u"phone", u"联系电话", 100, 0, true },
        { u"员工工资汇总", u"adr", u"住址", 150, 0, true },
        { u"员工工资汇总", u"remark", u"备注", 150, 0, true },
    });
}
