/*
 * Declares the criteria of a goods search as a list and leaves the work to ConditionDialog, which
 * receives the list through the constructor. An entry ties a check box name to a caption, a field
 * and, where it needs them, input boxes. The check box names are also the keys by which
 * disableStockCriteria reaches its entries, so a name changed in one place must be changed in the
 * other.
 */
#include "goods/St_stockgroupcondition.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using namespace Criteria;

QList<QueryCriterion> goodsCriteria()
{
    // The box numbers don't follow the order of the list: CheckBox19 stands before CheckBox2, and
    // Edit2 before Edit1. Find an entry by its name or field, not by counting, and check that a
    // new entry's names are still free.
    return {
        dates(u"CheckBox1"_s, u"更新日期"_s, day(u"updatetime"_s), 1),
        like(u"CheckBox3"_s, u"产品编号"_s, u"tablecode"_s, u"Edit2"_s),
        like(u"CheckBox4"_s, u"产品名称"_s, u"name"_s, u"Edit1"_s),
        words(u"CheckBox7"_s, u"产品属性"_s, u"goodsflag"_s, u"BoxGoodsFlag"_s,
            { u"配件"_s, u"整机"_s, u"材料"_s, u"工具"_s }),
        like(u"CheckBox8"_s, u"产地"_s, u"producingarea"_s, u"Edit3"_s),
        like(u"CheckBox9"_s, u"规格型号"_s, u"goodsmodal"_s, u"Edit6"_s),
        pick(u"CheckBox10"_s, u"单位"_s, u"unitid"_s, u"BoxUnit"_s, u"aa_unit"_s, u"unitid"_s),
        pick(u"CheckBox11"_s, u"品牌"_s, u"brandid"_s, u"BoxBand"_s, u"aa_brand"_s, u"brandid"_s),
        pick(u"CheckBox12"_s, u"颜色"_s, u"colorid"_s, u"BoxColor"_s, u"aa_color"_s, u"colorid"_s),
        range(u"CheckBox19"_s, u"良品库存"_s, u"goodstock"_s, u"Edit4"_s, u"Edit5"_s),
        range(u"CheckBox2"_s, u"废品库存"_s, u"wastestock"_s, u"Edit7"_s, u"Edit8"_s),
        range(u"CheckBox5"_s, u"占用库存"_s, u"by_usedstock"_s, u"Edit9"_s, u"Edit10"_s),
        range(u"CheckBox6"_s, u"在途量"_s, u"by_orderstock"_s, u"Edit11"_s, u"Edit12"_s),
        staff(u"CheckBox13"_s, u"更新人"_s, u"updateopid"_s, u"BoxOP"_s, u"useflag=0 and loginflag=1"_s),
        like(u"CheckBox14"_s, u"条码"_s, u"barcode"_s, u"Edit13"_s),
        like(u"CheckBox15"_s, u"适用机型"_s, u"usedevice"_s, u"Edit14"_s),
        like(u"CheckBox16"_s, u"备注"_s, u"remark"_s, u"Edit15"_s),
        flag(u"CheckBox17"_s, u"需拉货"_s, u"pull"_s),
        flag(u"CheckBox18"_s, u"需送货"_s, u"deliver"_s),
        flag(u"CheckBox20"_s, u"需安装"_s, u"install"_s),
        flag(u"CheckBox21"_s, u"赠品"_s, u"qift"_s),
        flag(u"CheckBox22"_s, u"允许负库存"_s, u"losestock"_s),
        flag(u"CheckBox23"_s, u"序列号管理"_s, u"checksn"_s),
        flag(u"CheckBox24"_s, u"停用"_s, u"useflag"_s),
    };
}
} // namespace

TForm_ST_StockGroupCondition::TForm_ST_StockGroupCondition(QWidget *owner)
    : ConditionDialog(u"Form_ST_StockGroupCondition"_s, goodsCriteria(), owner)
{
}

void TForm_ST_StockGroupCondition::disableStockCriteria()
{
    // These names belong to the range entries on goodstock, wastestock, by_usedstock and
    // by_orderstock.
    for (const QString &box : { u"CheckBox19"_s, u"CheckBox2"_s, u"CheckBox5"_s, u"CheckBox6"_s })
        disableCriterion(box);
}
