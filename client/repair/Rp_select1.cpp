/*
 * Declares a picker over past repair bills and fills in its two hooks: the condition dialog is
 * made by class name through the form registry, and a bill is opened there by its id.
 */
#include "repair/Rp_select1.h"

#include "shell/FormRegistry.h"
#include "templates/ConditionDialog.h"

using namespace Qt::Literals::StringLiterals;

TForm_RP_Select1::TForm_RP_Select1(QWidget *owner)
    : BillHistoryPicker({ .objectName = u"Form_RP_Select1"_s,
                            .caption = u"引用历史维修"_s,
                            .view = u"v_rp_repair a"_s,
                            .keyField = u"repairid"_s,
                            .gridName = u"引用历史维修"_s,
                            .keywordHint = u"单据编号/客户名称/助记码/联系人/联系电话/地址/产品品牌/助记码/产品类别/"
                                           "助记码/产品型号/序列号1/序列号2/单据备注"_s },
        owner)
{
}

ConditionDialog *TForm_RP_Select1::makeConditionDialog()
{
    return joinedConditionDialog(u"TForm_RP_GroupCondition"_s, this);
}

void TForm_RP_Select1::showBill(int billId)
{
    FormRegistry::openBill(BillKind::Repair, billId, false, this);
}

ConditionDialog *joinedConditionDialog(const QString &className, QWidget *owner)
{
    QWidget *form = FormRegistry::makeFormOrSay(className, owner);
    if (auto *dialog = qobject_cast<ConditionDialog *>(form))
        return dialog;
    // Reached with a form of another class, which is freed here, or with null, on which delete
    // does nothing. Callers have to expect a null dialog.
    delete form;
    return nullptr;
}
