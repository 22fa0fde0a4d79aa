#pragma once

#include "templates/BillList.h"

#include <functional>

// What a trade or money bill's query list is besides its bill list: the module and kind its requests name, the
// rights row of its batch actions, the print code of a row, and how it opens a bill's editor and its commission
// lines (through the form registry of its area; true when something was saved).
struct BillQueryDeclaration
{
    BillListDeclaration list;
    int module = 0; // of the requests: 0 purchasing, 1 sales, 2 stock, 3 money
    int flag = 0; // the bill's kind within the module
    // The kind of a row's bill where one list holds bills of several kinds (receipts and payments, 其它收入 and
    // 费用开支); none: flag.
    std::function<int(const DataSetModel &rows, int sourceRow)> flagOf = {};
    QString rightsRow; // the list's rights row: its 05 删除, 07 审核, 08 反审核, e.g. "03004"
    // The layout a row prints with (e.g. 201 an issue, 202 a return); 打印 asks no right.
    std::function<int(const DataSetModel &rows, int sourceRow)> printCode;
    std::function<bool(QWidget *owner, int billId)> editBill; // 修改单据
    std::function<bool(QWidget *owner, int billId)> editCommissions = {}; // 修改提成奖惩 of audited bills; none: none
};

// The query list of the trade and money bills: a bill list of pending (state 0) and audited (state 1) bills, shown
// red while pending, with 审核, 反审核 and 删除 of the ticked bills of the right state (or the selected one) under the
// progress window and the failure list, 打印 of the chosen bills straight away (printed bills re-read), 修改单据 in
// the bill's editor, and, where bills carry commission lines, 修改提成奖惩 of an audited bill.
class BillQueryList : public BillList
{
    Q_OBJECT

public:
    BillQueryList(BillQueryDeclaration declaration, QWidget *owner);

    const BillQueryDeclaration &queryDeclaration() const { return m_query; }
    int billState(int sourceRow) const;

    void auditBills();
    void printBills();
    // 修改单据: the selected bill in its editor; a saved bill is re-read in place.
    void editSelectedBill();
    void editCommissions();

protected:
    void rowDoubleClicked() override { editSelectedBill(); }

private:
    BillAction stateBatch(const QString &name, const QString &caption, int operation, int takenState);

    BillQueryDeclaration m_query;
};
