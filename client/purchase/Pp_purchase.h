#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class DateBox;
class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 采购开单: one new purchase receipt (采购入库) or return (采购退货) at a time, on the bill entry template. The
// manufacturer is looked up as it is typed (a name that names none may be added on the spot) or chosen in the
// manufacturer picker; lines come from the goods picker, from open purchase-order lines (a receipt) or from receipt
// lines not yet returned (a return), and each line's prices follow the one the operator changed. The money paid or
// refunded now goes with its payment method and date. As TForm_PP_Purchase_Edit1 the same form edits or shows one
// stored bill: its type, number and maker fixed, no manufacturer picker and no adding of one.
class TForm_PP_Purchase : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 采购入库 0, 采购退货 1
    LookupComboBox *BoxProvider; // 厂商名称
    QToolButton *SpBCustomer1; // 选择厂商
    QLineEdit *Edit6; // 厂商欠款
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit3; // 本次现结
    LookupComboBox *BoxChargetype; // 结算方式
    DateBox *MaskEdit1; // 结算日期
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit4; // 发票号码
    QLabel *LB_Qty;
    QLabel *LB_Amt;
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu1; // 引用采购订单, 引用采购入库单
    QAction *MenuItem1;
    QAction *MenuItem2;
    QMenu *PopupMenu2; // the lines' menu
    QAction *N1; // 批量修改仓库
    QAction *N4; // 删除全部明细
    ListView *DBGridEh2;
    WorkOrderLookup *Lookups;

    Money TotalQty;
    Money TotalAmount;

    int ProviderId() const;
    int DepartmentId() const;
    int SalesmanId() const;
    int ChargeTypeId() const;
    int InvoiceId() const;

    // Lines of the goods picker's rows; a goods already on a line adds its quantity there and keeps that store.
    void AddGoods(const PickedRows &chosen);
    // Lines of quoted order lines (a receipt) or receipt lines (a return), as the pickers hand them back; a line
    // quoted already adds nothing. The head takes each line's manufacturer, department and salesman.
    void AddOrderLines(const PickedRows &chosen);
    void AddReceiptLines(const PickedRows &chosen);
    // 选择厂商: the manufacturer picker's choice with its balance, department and salesman where it has them.
    void ChooseProvider();
    // Every line takes the store picked; every line deleted (asked first).
    void SetLinesStore();
    void DeleteAllLines();
    void UpdateTotals();

protected:
    TForm_PP_Purchase(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *settlementPanel();
    void buildMenus();
    void addClicked();
    void quoteOrders();
    void quoteReceipts();
    // Appends a quoted line unless its source is on a line already; the head takes the source's parties.
    void appendQuoted(const QVariantMap &source, QVariantMap line);
    void leaveProvider();
    void billTypeChanged();
    QString storeRefusal() const;
    QList<BillHeadField> newBillFields() const;
    void showTotals();
    // Each line's prices as the operator last left them, where a post starts from.
    void rememberPrices();

    struct Prices
    {
        Money oldPrice;
        Money disc;
        Money newPrice;
    };
    QList<Prices> m_prices;
    // The editor shows the stored totals until the lines change.
    bool m_storedTotals = false;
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
