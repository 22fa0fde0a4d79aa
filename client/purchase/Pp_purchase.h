#pragma once

#include "purchase/PurchaseEntryForm.h"

class DateBox;
class QComboBox;

// 采购开单: one new purchase receipt (采购入库) or return (采购退货) at a time. Lines come from the goods picker, from
// open purchase-order lines (a receipt) or from receipt lines not yet returned (a return). The money paid or
// refunded now goes with its payment method and date. As TForm_PP_Purchase_Edit1 the same form edits or shows one
// stored bill: its type, number and maker fixed, no manufacturer picker and no adding of one.
class TForm_PP_Purchase : public PurchaseEntryForm
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase(QWidget *owner = nullptr);

    QComboBox *BoxBillType; // 单据类型: 采购入库 0, 采购退货 1
    QLineEdit *Edit6; // 厂商欠款
    QLineEdit *Edit3; // 本次现结
    LookupComboBox *BoxChargetype; // 结算方式
    DateBox *MaskEdit1; // 结算日期
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit4; // 发票号码
    QAction *MenuItem1; // 引用采购订单
    QAction *MenuItem2; // 引用采购入库单
    QAction *N1; // 批量修改仓库

    int ChargeTypeId() const;
    int InvoiceId() const;

    // Lines of quoted order lines (a receipt) or receipt lines (a return), as the pickers hand them back; a line
    // quoted already adds nothing. The head takes each line's manufacturer, department and salesman.
    void AddOrderLines(const PickedRows &chosen);
    void AddReceiptLines(const PickedRows &chosen);
    // Every line takes the store picked.
    void SetLinesStore();

protected:
    TForm_PP_Purchase(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A picked goods goes to the store picked with it and keeps its pull mark.
    void addPickedFields(QVariantMap &line, const QVariantMap &picked) const override;

private:
    QWidget *headPanel();
    QWidget *settlementPanel();
    void buildMenus();
    void quoteOrders();
    void quoteReceipts();
    // Appends a quoted line unless its source is on a line already; the head takes the source's parties.
    void appendQuoted(const QVariantMap &source, QVariantMap line);
    void billTypeChanged();
    QString storeRefusal() const;
    QList<BillHeadField> newBillFields() const;
};

// 修改单据 / 单据明细 of one purchase bill (BillId, ViewOnly, Saved).
class TForm_PP_Purchase_Edit1 : public TForm_PP_Purchase
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase_Edit1(QWidget *owner = nullptr) : TForm_PP_Purchase(owner, Mode::Edit) { }
};

// The lines of a purchase bill as its form holds them before they are saved.
DataSet emptyPurchaseLines();
