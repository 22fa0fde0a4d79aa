#pragma once

#include "purchase/PurchaseEntryForm.h"

class DateBox;

// 采购订单: one new purchase order at a time: goods ordered from a manufacturer with the expected arrival (预计到货).
// Lines come from the goods picker or quote what open sales-order and shortage-request lines still lack. As
// TForm_PP_Order_Edit1 the same form edits or shows one stored order.
class TForm_PP_Order : public PurchaseEntryForm
{
    Q_OBJECT

public:
    explicit TForm_PP_Order(QWidget *owner = nullptr);

    DateBox *MaskEdit1; // 预计到货
    QAction *MenuItem2; // 引用销售订单
    QAction *MenuItem1; // 引用缺件申请单

    // Lines of quoted sales-order (mode 0 of their picker) and shortage-request lines: what each still lacks at the
    // goods' reference purchase price. A source on a line already adds nothing.
    void AddSalesOrderLines(const PickedRows &chosen);
    void AddShortageLines(const PickedRows &chosen);

protected:
    TForm_PP_Order(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 100; }
    // A line's amount and open quantity as its quantity and 业务单价 make them: nothing of it is received yet.
    void settleLine(int row) override;

private:
    QWidget *headPanel();
    QWidget *totalsBar();
    void buildMenus();
    void appendQuoted(const QVariantMap &source, int quotedType, const QString &quotedKey, const QString &quotedField);
};

// 修改单据 / 单据明细 of one purchase order (BillId, ViewOnly, Saved).
class TForm_PP_Order_Edit1 : public TForm_PP_Order
{
    Q_OBJECT

public:
    explicit TForm_PP_Order_Edit1(QWidget *owner = nullptr) : TForm_PP_Order(owner, Mode::Edit) { }
};

// The lines of a purchase order as its forms hold them before they are saved.
DataSet emptyPurchaseOrderLines();
