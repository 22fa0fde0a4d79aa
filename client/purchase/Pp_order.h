#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class DateBox;
class LookupComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 采购订单: one new purchase order at a time, on the bill entry template: goods ordered from a manufacturer with the
// expected arrival (预计到货). The manufacturer is looked up as it is typed (a name that names none may be added on
// the spot) or chosen in the manufacturer picker; lines come from the goods picker at their reference purchase price
// or quote what open sales-order and shortage-request lines still lack, and each line's prices follow the one the
// operator changed. As TForm_PP_Order_Edit1 the same form edits or shows one stored order.
class TForm_PP_Order : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_PP_Order(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxProvider; // 厂商名称
    QToolButton *SpBCustomer1; // 选择厂商
    DateBox *MaskEdit1; // 预计到货
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLabel *LB_Qty;
    QLabel *LB_Amt;
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu1; // 引用销售订单, 引用缺件申请单
    QAction *MenuItem2;
    QAction *MenuItem1;
    QMenu *PopupMenu2; // the lines' menu
    QAction *N4; // 全部删除
    ListView *DBGridEh2;
    WorkOrderLookup *Lookups;

    Money TotalQty;
    Money TotalAmount;

    int ProviderId() const;
    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the goods picker's rows at discount 1; a goods on a line already adds its quantity there.
    void AddGoods(const PickedRows &chosen);
    // Lines of quoted sales-order (mode 0 of their picker) and shortage-request lines: what each still lacks at the
    // goods' reference purchase price. A source on a line already adds nothing.
    void AddSalesOrderLines(const PickedRows &chosen);
    void AddShortageLines(const PickedRows &chosen);
    // 选择厂商: the manufacturer picker's choice with its department and salesman where it has them.
    void ChooseProvider();
    void DeleteAllLines();
    void UpdateTotals();

protected:
    TForm_PP_Order(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 100; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *totalsBar();
    void buildMenus();
    void addClicked();
    void appendQuoted(const QVariantMap &source, int quotedType, const QString &quotedKey, const QString &quotedField);
    void leaveProvider();
    // A line's amount and open quantity as its quantity and 业务单价 make them.
    void settleLine(int row);
    // Each line's prices as the operator last left them, where a post starts from.
    void rememberPrices();
    void showTotals();

    struct Prices
    {
        Money oldPrice;
        Money disc;
        Money newPrice;
    };
    QList<Prices> m_prices;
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
