#pragma once

#include "core/Picking.h"
#include "sales/SalesEntryForm.h"

class DateBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;

// 销售订单: one new sales order at a time, goods the customer orders now and takes later, with the advance paid now
// (预收订金) and the expected receipt date (预计收货), on the bill entry template. Its lines are priced like a sale's
// (执行价格, 整单折扣, each line's own discount) and hold their open quantity (notqty). As TForm_SS_Order_Edit1 the
// same form edits or shows one stored order.
class TForm_SS_Order : public SalesEntryForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Order(QWidget *owner = nullptr);

    QLineEdit *Edit7; // 客户欠款
    QLineEdit *Edit5; // 联系人
    QLineEdit *Edit6; // 联系电话
    QLineEdit *Edit3; // 地址
    QLineEdit *Edit80; // 整单折扣
    QLabel *Label1; // 购买商场：
    DateBox *MaskEdit1; // 预计收货
    QLineEdit *Edit4; // 预收订金
    QLabel *LB_Qty; // 总数量
    QLabel *LB_Amt; // 总金额
    QMenu *PopupMenu1; // its one item 导入来电信息 (N1), invisible, is clicked by the incoming-call desk
    QAction *N1;

    // A new order for the caller the incoming-call desk left in the session: a caller of id 0 or 1 as 临时客户 with
    // the caller's name, else the customer of that id; contact, phone, address and debt from the call.
    void ImportCallerInfo();
    // Lines of the goods picker's chosen rows at discount 1; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    // 折扣授权: another member of staff lowers the limit to the smaller of his two lowest discounts.
    void UpdateTotals() override;

protected:
    TForm_SS_Order(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int, int row, int) override { postLine(row); }
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 200; }
    QWidget *temporaryCustomerFocus() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHead();
    QWidget *headPanel();
    QWidget *lowerPanel();
    void addLookups();
    void addClicked();
    void showTotals();
};

// 修改单据 / 单据明细 of one sales order (BillId, ViewOnly, Saved).
class TForm_SS_Order_Edit1 : public TForm_SS_Order
{
    Q_OBJECT

public:
    explicit TForm_SS_Order_Edit1(QWidget *owner = nullptr) : TForm_SS_Order(owner, Mode::Edit) { }
};

// The lines of a sales order as its forms hold them before they are saved.
DataSet emptyOrderLines();
