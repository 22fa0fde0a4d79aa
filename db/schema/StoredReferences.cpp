/*
 * Builds one flat list of references, each pairing a column of a bill, line or log table with the
 * table and key it points to, plus a Chinese label for the column. Small helpers append the
 * columns that several tables share, and storedReferences() calls them per table, then appends
 * what is particular to each. A table's entries are therefore spread over several steps:
 * ex_express gets its department and salesman from one loop and its customer, shop and carrier
 * from the last block. Nothing removes duplicates, so a column a helper already covers must not be
 * listed again.
 */
#include "SchemaDeclaration.h"

// The directory rows that bills and their lines name by key. Keys that name a row of a kind the bill says
// (referbilltype with referbillid, srcbilltype with srcbillid) and those only the server writes (operators, open
// items, the commission roles, whose system roles have no row each) are not listed: the procedures that write them find
// the row they name.

namespace SchemaDeclaration {

namespace {
// A customer of a bill: id 1 is the temporary customer (临时客户), who has no row.
Reference customer(const char *table)
{
    // Among the entries here, only those made by this helper fill the sixth field. Columns such as
    // shopid and providerid also point to aa_company but leave it out, so a new customer column
    // belongs here rather than in a plain entry, or the temporary customer's key 1 would lose its
    // exception.
    return { table, "customerid", "aa_company", "companyid", "客户", "0, 1" };
}

// The columns every bill head of the trade, stock and money families has.
void headReferences(std::vector<Reference> &references, const char *table)
{
    references.push_back({ table, "departmentid", "aa_department", "departmentid", "业务部门" });
    // The referring column and the key it names differ here: salesmanid holds a staffid of
    // aa_staff. That is why both names are spelled out in each entry.
    references.push_back({ table, "salesmanid", "aa_staff", "staffid", "业务员" });
}

// The head columns installations and repairs share.
void workOrderReferences(std::vector<Reference> &references, const char *table)
{
    // Adds the department and salesman, so is_install and rp_repair must stay out of the loop over
    // the bill heads below, which would add the same two again.
    headReferences(references, table);
    // Twelve entries, so with the two of the head each work order table gets fourteen. Four of
    // them, customer, shop, provider and infoid, lead to the same aa_company and differ only in
    // column and label.
    const std::vector<Reference> own {
        customer(table),
        { table, "sourceid", "aa_source", "sourceid", "信息来源" },
        { table, "priorityid", "aa_priority", "priorityid", "优先级" },
        { table, "brandid", "aa_brand", "brandid", "品牌" },
        { table, "goodstypeid", "aa_goodstype", "goodstypeid", "产品类别" },
        { table, "goodsid", "aa_goods", "goodsid", "产品" },
        { table, "shopid", "aa_company", "companyid", "商场" },
        { table, "providerid", "aa_company", "companyid", "厂商" },
        { table, "infoid", "aa_company", "companyid", "信息费结算对象" },
        { table, "serviceplanid", "aa_serviceplan", "serviceplanid", "服务进度" },
        { table, "c_invoiceid", "aa_invoice", "invoiceid", "发票类型" },
        { table, "c_chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
    };
    references.insert(references.end(), own.begin(), own.end());
}

// Adds the product of a line table and, where stored is true, its warehouse. Pass true only for a
// table that has a storeid column of its own.
void goodsLineReferences(std::vector<Reference> &references, const char *table, bool stored)
{
    references.push_back({ table, "goodsid", "aa_goods", "goodsid", "产品" });
    if (stored)
        references.push_back({ table, "storeid", "aa_store", "storeid", "仓库" });
}
} // namespace

std::vector<Reference> storedReferences()
{
    std::vector<Reference> references;
    workOrderReferences(references, "is_install");
    // The mode is the one column the two work order tables do not share, each with its own
    // directory, so it is added after the common ones: fifteen entries per table.
    references.push_back({ "is_install", "installmodeid", "aa_installmode", "installmodeid", "安装方式" });
    workOrderReferences(references, "rp_repair");
    references.push_back({ "rp_repair", "repairmodeid", "aa_repairmode", "repairmodeid", "维修方式" });
    // Lines of installations and repairs share these ir_ tables, so they are listed once and not
    // per head. ir_goodsdetail names two warehouses, goodstoreid and wastestoreid, and neither is
    // called storeid, which is why goodsLineReferences does not serve it.
    const std::vector<Reference> workOrderLines {
        { "ir_techniciandetail", "technicianid", "aa_staff", "staffid", "技术员" },
        { "ir_servicedetail", "serviceid", "aa_service", "serviceid", "服务项目" },
        { "ir_goodsdetail", "goodstoreid", "aa_store", "storeid", "仓库" },
        { "ir_goodsdetail", "goodsid", "aa_goods", "goodsid", "产品" },
        { "ir_goodsdetail", "wastestoreid", "aa_store", "storeid", "废品仓库" },
        { "ir_worklogdetail", "staffid", "aa_staff", "staffid", "员工" },
    };
    references.insert(references.end(), workOrderLines.begin(), workOrderLines.end());

    // A table belongs in this loop only if it has both departmentid and salesmanid. The 22 names
    // yield 44 entries; st_sn and oa_jobdetail are among them because they carry these columns
    // themselves.
    for (const char *head :
        { "pp_order", "pp_purchase", "ss_order", "ss_sale", "ss_checkaccount", "st_inout", "st_allot", "st_bal",
            "st_adjust", "st_wastemanage", "st_shortstock", "st_draw", "st_sn", "ac_charge", "ac_cash", "ac_bankmove",
            "ac_rebate", "ac_income", "ex_express", "vi_visit", "oa_jobdetail", "pt_promotion" })
        headReferences(references, head);
    // qstrcmp compares the text, where != on two const char pointers would compare addresses. It
    // gives 0 for pp_orderdetail, so that table gets only its product, while the other five get
    // product and warehouse: eleven entries.
    for (const char *lines : { "pp_orderdetail", "ss_orderdetail", "pp_purchasedetail", "ss_saledetail",
             "st_inoutdetail", "ex_expressdetail" })
        goodsLineReferences(references, lines, qstrcmp(lines, "pp_orderdetail") != 0);
    // No warehouse is listed for these lines. For allotments, draws, st_bal and st_wastemanage it
    // is named by the head, in the block below. st_sn comes up a second time here, now for its
    // goodsid.
    for (const char *lines : { "st_allotdetail", "st_baldetail", "st_adjustdetail", "st_wastemanagedetail",
             "st_shortstockdetail", "st_drawdetail", "st_sn" })
        goodsLineReferences(references, lines, false);
    // What remains is particular to one table. The saleid of ss_checkaccountdetail is the one
    // entry that leads to another bill, ss_sale, instead of a directory.
    const std::vector<Reference> trade {
        { "pp_order", "providerid", "aa_company", "companyid", "供应商" },
        { "pp_purchase", "providerid", "aa_company", "companyid", "供应商" },
        { "pp_purchase", "invoiceid", "aa_invoice", "invoiceid", "发票类型" },
        { "pp_purchase", "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
        customer("ss_order"),
        { "ss_order", "shopid", "aa_company", "companyid", "商场" },
        { "ss_order", "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
        customer("ss_sale"),
        { "ss_sale", "shopid", "aa_company", "companyid", "商场" },
        { "ss_sale", "invoiceid", "aa_invoice", "invoiceid", "发票类型" },
        { "ss_sale", "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
        { "ss_sale", "authorid", "aa_staff", "staffid", "授权人" },
        { "ss_checkaccount", "companyid", "aa_company", "companyid", "往来单位" },
        { "ss_checkaccount", "invoiceid", "aa_invoice", "invoiceid", "发票类型" },
        { "ss_checkaccount", "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
        { "ss_checkaccountdetail", "saleid", "ss_sale", "saleid", "销售单" },
        { "st_inout", "inouttypeid", "aa_inouttype", "inouttypeid", "出入库类型" },
        { "st_allot", "outstoreid", "aa_store", "storeid", "调出仓库" },
        { "st_allot", "instoreid", "aa_store", "storeid", "调入仓库" },
        { "st_bal", "storeid", "aa_store", "storeid", "仓库" },
        { "st_wastemanage", "providerid", "aa_company", "companyid", "厂商" },
        { "st_wastemanage", "storeid", "aa_store", "storeid", "仓库" },
        { "st_draw", "outstoreid", "aa_store", "storeid", "调出仓库" },
        { "st_draw", "instoreid", "aa_store", "storeid", "调入仓库" },
        { "ac_charge", "chargeaccountid", "aa_chargeaccount", "chargeaccountid", "结算账户" },
        { "ac_charge", "invoiceid", "aa_invoice", "invoiceid", "发票类型" },
        { "ac_charge", "chargeitemid", "aa_chargeitem", "chargeitemid", "收支项目" },
        { "ac_cash", "companyid", "aa_company", "companyid", "往来单位" },
        { "ac_cash", "chargetypeid", "aa_chargetype", "chargetypeid", "结算方式" },
        { "ac_cash", "chargeaccountid", "aa_chargeaccount", "chargeaccountid", "结算账户" },
        { "ac_cashdetail", "chargeitemid", "aa_chargeitem", "chargeitemid", "收支项目" },
        { "ac_bankmove", "outchargeaccountid", "aa_chargeaccount", "chargeaccountid", "转出账户" },
        { "ac_bankmove", "inchargeaccountid", "aa_chargeaccount", "chargeaccountid", "转入账户" },
        { "ac_rebate", "companyid", "aa_company", "companyid", "往来单位" },
        { "ac_income", "companyid", "aa_company", "companyid", "往来单位" },
        customer("ex_express"),
        { "ex_express", "shopid", "aa_company", "companyid", "商场" },
        { "ex_express", "deliveryid", "aa_company", "companyid", "物流公司" },
        { "ex_express", "chargeshopid", "aa_company", "companyid", "结算商场" },
        { "ex_express", "priorityid", "aa_priority", "priorityid", "优先级" },
        { "ex_express", "serviceplanid", "aa_serviceplan", "serviceplanid", "服务进度" },
        { "ex_expressmans", "staffid", "aa_staff", "staffid", "送货人员" },
        { "vi_visit", "visitmanid", "aa_staff", "staffid", "回访人" },
        { "vi_visitdetail", "visitcontentid", "aa_visitcontent", "visitcontentid", "回访结果" },
        { "oa_jobdetail", "handlerid", "aa_staff", "staffid", "处理人" },
        { "oa_jobdetail", "jobtypeid", "aa_jobtype", "jobtypeid", "事务类别" },
        { "oa_teldetail", "teltypeid", "aa_teltype", "teltypeid", "来电类别" },
        customer("oa_jobdetail"),
        customer("pt_promotion"),
        { "pt_promotion", "promotiontypeid", "aa_promotiontype", "promotiontypeid", "拜访形式" },
        { "pt_promotion", "promotionresultid", "aa_promotionresult", "promotionresultid", "拜访结果" },
        { "ac_dispatchdetail", "staffid", "aa_staff", "staffid", "员工" },
    };
    references.insert(references.end(), trade.begin(), trade.end());
    // The list is built anew on each call and returned by value, so a caller may change its copy
    // freely.
    return references;
}

} // namespace SchemaDeclaration
