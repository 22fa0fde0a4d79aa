#pragma once

#include "core/Picking.h"
#include "sales/SalesEntryForm.h"

class DateBox;
class LookupComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

// 销售开单: one new sales issue (销售出库) or return (销售退货) at a time, with its goods lines (销售明细) and
// promotion items (优惠项目), on the bill entry template. The goods lines are priced by the price set in force
// (执行价格), the whole-bill discount and each line's own discount; the totals follow every change. As
// TForm_SS_Sale1_Edit1 the same form edits or shows one stored bill.
class TForm_SS_Sale1 : public SalesEntryForm
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale1(QWidget *owner = nullptr);

    QComboBox *BoxBillType; // 单据类型: 销售出库 0, 销售退货 1
    QComboBox *BoxSaleType; // 销售类型
    QLineEdit *Edit6; // 客户欠款
    QLineEdit *Edit7; // 联系人
    QLineEdit *Edit8; // 联系电话
    QLineEdit *Edit11; // 地址
    QLineEdit *Edit5; // 整单折扣
    QLabel *Label7; // 购买商场：
    QLineEdit *Edit9; // 自编号
    QLineEdit *Edit3; // 本次现结
    DateBox *MaskEdit1; // 结算日期
    LookupComboBox *BoxInvoice; // 发票类别
    QLineEdit *Edit4; // 发票号码
    QLabel *LabelTotals; // 总数量 … 应结金额
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu1; // under 引用单据
    QAction *MenuItem1; // 引用销售订单, an issue only
    QAction *MenuItem2; // 引用销售出库单, a return only
    QMenu *PopupMenu2; // the grids' menu, always over the goods lines
    QAction *N11; // 批量修改业务员
    QAction *N12; // 批量修改仓库
    QAction *N13; // 删除全部明细

    ListView *DBGridEh6; // 优惠项目 (DBGridEh2: 销售明细)

    Money SubsidyTotal;
    Money PromotionTotal;
    Money PayableAmount;

    int InvoiceId() const;

    // Lines of the goods picker's chosen rows; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    // Promotion items of the promotion picker's ticked rows (discid, name), each once.
    void AddPromotions(const PickedRows &chosen);
    void UpdateTotals() override;
    // 引用销售订单 and 引用销售出库单: the picker of open order lines (mode 1) or of sold lines (mode 0), then the
    // lines taken.
    void MenuItem1Click();
    void MenuItem2Click();
    // Lines taken from the order line picker (every field of its view) or the sales line picker (its values as
    // text): each source line not yet on the bill becomes a goods line of its open quantity, and the head follows it.
    void QuoteOrderLines(const PickedRows &rows);
    void QuoteSaleLines(const PickedRows &rows);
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
    void cellEdited(int gridIndex, int row, int column) override;
    void lineButton(int gridIndex, int row, const QString &field) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    QWidget *temporaryCustomerFocus() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHead();
    QWidget *headPanel();
    QWidget *settlementPanel();
    void addLookups();
    void connectBoxes();
    void addClicked();
    QString lineRefusal() const;
    void buildLineMenu();
    void setEveryLine(const QVariantMap &values);
    enum class QuoteSource { OrderLine = 1, SaleLine = 2 };
    void quoteLines(const PickedRows &rows, QuoteSource source);
    bool hasQuoted(int sourceLine, QuoteSource source) const;
    void followQuotedHead(const QVariantMap &row, QuoteSource source);
    void appendQuoted(const QVariantMap &row, QuoteSource source, const QVariantMap &store);
    void enableQuotes();
    QList<BillHeadField> newBillFields() const;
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
