/*
 * Ties the head columns of a repair bill to the editor's boxes in one ordered table. setText walks
 * it, lets changedValue compare a box with the stored value and joins the changed ones as
 * column=value. The kind picks the comparison and also the cast: Date is taken as a DateBox and
 * Flag as a QCheckBox without a check, so a kind must fit the class of its box. The entries hold
 * plain pointers into the editor and must not outlive it.
 */
#include "repair/Rp_repair_edit_columns.h"

#include "repair/Rp_repair_edit1.h"

#include "core/LookupHost.h"
#include "kit/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

QList<RepairHeadColumn> RepairHeadColumns(const TForm_RP_Edit1 &f)
{
    using enum RepairHeadKind;
    // goodsid and goodsmodal share one box. With catalogue id 12 newly chosen, the Id entry gives
    // goodsid=12 and the Model entry gives nothing; with new free text in place of a stored id,
    // the kept id is 0, so goodsid becomes null and goodsmodal takes the text.
    return { { u"billdate"_s, DateTimeBox, f.BillDateTime },
        { u"repairmodeid"_s, Id, f.BoxInstallmode, u"by_repairmode"_s },
        { u"customerid"_s, Id, f.BoxCustomer, u"by_customer"_s }, { u"linkman"_s, Text, f.Edit7 },
        { u"phone"_s, Text, f.Edit8 }, { u"adr"_s, Text, f.Edit11 }, { u"billtype"_s, BillType, f.BoxBillType },
        { u"startordertime"_s, DateTimeBox, f.StartOrder }, { u"endordertime"_s, DateTimeBox, f.EndOrder },
        { u"sourceid"_s, Id, f.BoxSource, u"by_source"_s }, { u"priorityid"_s, Id, f.BoxPriority, u"by_priority"_s },
        { u"departmentid"_s, Id, f.BoxDepartment, u"by_department"_s },
        { u"salesmanid"_s, Id, f.BoxSalesman, u"by_salesman"_s }, { u"remark"_s, Text, f.Edit2 },
        { u"brandid"_s, Id, f.BoxBrand, u"by_brand"_s }, { u"goodstypeid"_s, Id, f.BoxGoodstype, u"by_goodstype"_s },
        { u"goodsid"_s, Id, f.BoxGoodsmodal, u"by_goodsmodal"_s }, { u"goodsmodal"_s, Model, f.BoxGoodsmodal },
        { u"sn1"_s, Text, f.Edit4 }, { u"sn2"_s, Text, f.Edit9 }, { u"trouble"_s, Text, f.Edit15 },
        { u"shopid"_s, Id, f.BoxShop, u"by_shop"_s }, { u"shopno"_s, Text, f.Edit5 },
        { u"buydate"_s, Date, f.MaskEdit1 }, { u"buyinvoiceno"_s, Text, f.Edit10 },
        { u"producedate"_s, Date, f.MaskEdit2 }, { u"installdate"_s, Date, f.MaskEdit3 },
        { u"providerid"_s, Id, f.BoxProvider, u"by_provider"_s }, { u"road"_s, Number, f.Edit13 },
        { u"infoid"_s, Id, f.BoxProviderinfo, u"by_info"_s }, { u"i_totalamt"_s, Number, f.Edit16 },
        { u"serviceplanid"_s, Id, f.BoxServiceplan, u"by_serviceplan"_s }, { u"serviceplanremark"_s, Text, f.Edit18 },
        { u"othercostamt"_s, Number, f.Edit17 }, { u"backamt"_s, Number, f.Edit19 },
        { u"startdate"_s, DateTimeBox, f.StartDate }, { u"enddate"_s, DateTimeBox, f.EndDate },
        { u"timelimit"_s, Number, f.Edit12 }, { u"performancepoint"_s, Number, f.Edit14 },
        { u"repairenddate"_s, Date, f.MaskEdit4 }, { u"repairendremark"_s, Text, f.Edit3 },
        { u"checktrouble"_s, Text, f.Memo2 }, { u"repairmeasure"_s, Text, f.Memo3 },
        { u"needvisit"_s, Flag, f.CheckBox2 }, { u"needqc"_s, Flag, f.CheckBox4 },
        { u"needdelivery"_s, Flag, f.CheckBox1 }, { u"repeatrepair"_s, Flag, f.CheckBox3 } };
}
