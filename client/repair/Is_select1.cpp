/*
 * Lets a registration choose earlier installation orders, with the list itself run by
 * BillHistoryPicker from the declaration given here. This class adds the condition dialog and the
 * opening of a bill.
 */
#include "repair/Is_select1.h"

#include "repair/Rp_select1.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

TForm_IS_Select1::TForm_IS_Select1(QWidget *owner)
    : BillHistoryPicker({ .objectName = u"Form_IS_Select1"_s,
                            .caption = u"引用历史安装"_s,
                            .view = u"v_is_install a"_s,
                            .keyField = u"installid"_s,
                            .gridName = u"引用历史安装"_s,
                            .keywordHint = u"单据编号/客户名称/助记码/联系人/联系电话/地址/产品品牌/助记码/产品类别/"
                                           "助记码/产品型号/序列号1/序列号2/备注"_s },
        owner)
{
}

ConditionDialog *TForm_IS_Select1::makeConditionDialog()
{
    return joinedConditionDialog(u"TForm_IS_GroupCondition"_s, this);
}

void TForm_IS_Select1::showBill(int billId)
{
    // Opened through the registry by kind, so this form does not depend on the class that shows
    // installation orders.
    FormRegistry::openBill(BillKind::Installation, billId, false, this);
}
