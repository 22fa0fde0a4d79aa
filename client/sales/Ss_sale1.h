#pragma once

#include "core/Picking.h"
#include "sales/SalePrices.h"
#include "sales/SalesLines.h"
#include "templates/BillEntryForm.h"

class DateBox;
class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class WorkOrderLookup;

// 销售开单: one new sales issue (销售出库) or return (销售退货) at a time, with its goods lines (销售明细) and
// promotion items (优惠项目), on the bill entry template. The goods lines are priced by the price set in force
// (执行价格), the whole-bill discount and each line's own discount; the totals follow every change. As
// TForm_SS_Sale1_Edit1 the same form edits or shows one stored bill.
class TForm_SS_Sale1 : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale1(QWidget *owner = nullptr);

    QRadioButton *RadioButton1; // 正式客户
    QRadioButton *RadioButton2; // 临时客户
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 销售出库 0, 销售退货 1
    QComboBox *BoxSaleType; // 销售类型
    LookupComboBox *BoxCustomer;
    QToolButton *SpBCustomer1; // 选择客户
    QLineEdit *Edit6; // 客户欠款
    QLineEdit *Edit7; // 联系人
    QLineEdit *Edit8; // 联系电话
    QLineEdit *Edit11; // 地址
    QComboBox *BoxPriceset; // 执行价格
    QLineEdit *Edit5; // 整单折扣
    LookupComboBox *BoxShop; // 购买商场
    QLabel *Label7; // 购买商场：
    QLineEdit *Edit9; // 自编号
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit3; // 本次现结
    LookupComboBox *BoxChargetype; // 结算方式
    DateBox *MaskEdit1; // 结算日期
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit4; // 发票号码
    QLabel *LabelTotals; // 总数量 … 应结金额
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu2; // the grids' menu, always over the goods lines
    QAction *N11; // 批量修改业务员
    QAction *N12; // 批量修改仓库
    QAction *N13; // 删除全部明细
    WorkOrderLookup *Lookups;

    ListView *DBGridEh2; // 销售明细
    ListView *DBGridEh6; // 优惠项目

    QString PriceSetName;
    Money WholeBillDiscount = Money::fromInt(1);
    Money AppliedWholeBillDiscount = Money::fromInt(1);
    Money DiscountLimit;
    int DiscountAuthoriserId = 0;
    Money TotalQty;
    Money TotalAmount;
    Money SubsidyTotal;
    Money PromotionTotal;
    Money PayableAmount;

    int CustomerId() const;
    int ShopId() const;
    int DepartmentId() const;
    int SalesmanId() const;
    int ChargeTypeId() const;
    int InvoiceId() const;

    // 正式客户 (formal) or 临时客户.
    void SetTemporaryCustomer(bool formal);
    // Lines of the goods picker's chosen rows; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    // Promotion items of the promotion picker's ticked rows (discid, name), each once.
    void AddPromotions(const PickedRows &chosen);
    // 执行价格 changed to `priceName`: every line re-priced from its goods.
    void ChoosePriceSet(const QString &priceName);
    // 整单折扣 left: every line takes it, after the minimum-discount rule.
    void ApplyWholeBillDiscount();
    void UpdateTotals();
    // The grids' menu: every goods line takes the picked salesman or store, or every goods line is deleted.
    void SetLinesSalesman();
    void SetLinesStore();
    void DeleteAllLines();

protected:
    TForm_SS_Sale1(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    int authoriser() const override { return DiscountAuthoriserId; }
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHead();
    QWidget *titleBar();
    QWidget *headPanel();
    QWidget *settlementPanel();
    void addLookups();
    void connectBoxes();
    void addClicked();
    void lineEdited(int row, int column);
    QString lineRefusal() const;
    void buildLineMenu();
    void setEveryLine(const QVariantMap &values);

    SalesLines m_lines { nullptr };
};

// 修改单据 / 单据明细 of one sales bill (BillId, ViewOnly, Saved).
class TForm_SS_Sale1_Edit1 : public TForm_SS_Sale1
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale1_Edit1(QWidget *owner = nullptr) : TForm_SS_Sale1(owner, Mode::Edit) { }
};

// The goods lines and promotion items of a sales bill as its forms hold them before they are saved.
DataSet emptySaleLines();
DataSet emptyPromotionLines();
