#pragma once

#include "core/Picking.h"
#include "sales/SalePrices.h"
#include "sales/SalesLines.h"
#include "templates/BillEntryForm.h"

class DateBox;
class QAction;
class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class WorkOrderLookup;

// 销售订单: one new sales order at a time, goods the customer orders now and takes later, with the advance paid now
// (预收订金) and the expected receipt date (预计收货), on the bill entry template. Its lines are priced like a sale's
// (执行价格, 整单折扣, each line's own discount) and hold their open quantity (notqty). As TForm_SS_Order_Edit1 the
// same form edits or shows one stored order.
class TForm_SS_Order : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Order(QWidget *owner = nullptr);

    QRadioButton *RadioButton1; // 正式客户
    QRadioButton *RadioButton2; // 临时客户
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxCustomer;
    QToolButton *SpBCustomer1; // 选择客户
    QLineEdit *Edit7; // 客户欠款
    QLineEdit *Edit5; // 联系人
    QLineEdit *Edit6; // 联系电话
    QLineEdit *Edit3; // 地址
    QComboBox *BoxPriceset; // 执行价格
    QLineEdit *Edit80; // 整单折扣
    LookupComboBox *BoxShop; // 购买商场
    QLabel *Label1; // 购买商场：
    DateBox *MaskEdit1; // 预计收货
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit4; // 预收订金
    LookupComboBox *BoxChargetype; // 结算方式
    QLabel *LB_Qty; // 总数量
    QLabel *LB_Amt; // 总金额
    QToolButton *SpeedButton2; // 折扣授权
    QMenu *PopupMenu1; // its one item 导入来电信息 (N1), invisible, is clicked by the incoming-call desk
    QAction *N1;
    WorkOrderLookup *Lookups;

    ListView *DBGridEh2; // 订单明细

    QString PriceSetName;
    Money WholeBillDiscount = Money::fromInt(1);
    Money AppliedWholeBillDiscount = Money::fromInt(1);
    Money DiscountLimit;
    int DiscountAuthoriserId = 0;
    Money TotalQty;
    Money TotalAmount;

    int CustomerId() const;
    int ShopId() const;
    int DepartmentId() const;
    int SalesmanId() const;
    int ChargeTypeId() const;

    // 正式客户 (formal) or 临时客户.
    void SetTemporaryCustomer(bool formal);
    // A new order for the caller the incoming-call desk left in the session: a caller of id 0 or 1 as 临时客户 with
    // the caller's name, else the customer of that id; contact, phone, address and debt from the call.
    void ImportCallerInfo();
    // Lines of the goods picker's chosen rows at discount 1; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    // 执行价格 changed to `priceName`: every line re-priced from its goods.
    void ChoosePriceSet(const QString &priceName);
    // 折扣授权: another member of staff lowers the limit to the smaller of his two lowest discounts.
    void AuthoriseDiscount();
    // 整单折扣 left: every line takes it, after the minimum-discount rule.
    void ApplyWholeBillDiscount();
    void UpdateTotals();

protected:
    TForm_SS_Order(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    int authoriser() const override { return DiscountAuthoriserId; }
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 200; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHead();
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *lowerPanel();
    void addLookups();
    void connectBoxes();
    void addClicked();
    void showTotals();

    SalesLines m_lines { nullptr };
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
