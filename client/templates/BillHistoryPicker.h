#pragma once

#include "templates/BillPicker.h"

class ConditionDialog;

// What a history picker lists: the work orders of one view, in the operator's layout of one grid.
using BillHistoryDeclaration = BillPickerDeclaration;

// The modal picker of earlier work orders whose customer and appliance a registration copies: it opens empty, finds
// bills of every state by a keyword (code, customer, contact, phone, address, brand, category, model, serial
// numbers, remark) or by the advanced query, within the operator's data scope (the server keeps every list to it),
// pages, ticks and sorts them; a double click shows a bill. 确定 on a list with rows sets Confirmed; the opener then
// reads chosenBillIds(). An instance gives a BillHistoryDeclaration, its advanced query and its bill viewer.
class BillHistoryPicker : public BillPicker
{
    Q_OBJECT

public:
    BillHistoryPicker(BillHistoryDeclaration declaration, QWidget *owner);

    QToolButton *ToolButton3; // 高级查询

    void ToolButton3Click();
    // The bills taken: none unless confirmed; the ticked rows in list order, or the selected row when none is
    // ticked.
    QList<int> chosenBillIds() const;
    int billId(int viewRow) const;

protected:
    // The advanced-query dialog over the picker's view, made but not shown; nothing when there is none.
    virtual ConditionDialog *makeConditionDialog() = 0;
    // Shows one bill read-only.
    virtual void showBill(int billId) = 0;

    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override { return declaration().keyField + QStringLiteral("<0"); }
};
