#pragma once

#include "core/Picking.h"
#include "templates/RegistrationForm.h"

#include <functional>

class DataSet;
class DateBox;
class QCheckBox;
struct BillMaster;
struct DetailChangeSet;

// Kinds of line a delivery quotes (referbilltype): sales out, purchase in, sales return, purchase return.
enum class QuotedLine { SalesOut = 1, PurchaseIn = 2, SalesReturn = 3, PurchaseReturn = 4 };

// 配送登记: a delivery to a customer (送货) or a pick-up from one (拉货): the head, the product lines (typed, picked
// or quoted from sales and purchase lines) and the delivery staff. 保存新增 puts the new bill into dispatch,
// 转入结算 creates it and moves it on to settlement in the same request; either may print its sheet. The head's
// BoxBillType is the 单据类型.
class TForm_EX_Reg : public RegistrationForm
{
    Q_OBJECT

public:
    explicit TForm_EX_Reg(QWidget *owner = nullptr);

    LookupComboBox *BoxShop; // 购买商场
    QLineEdit *Edit4; // 商场单号
    DateBox *MaskEdit1; // 购买日期
    QLineEdit *Edit9; // 购机发票
    LookupComboBox *BoxDelivery; // 物流公司
    QLineEdit *Edit13; // 物流代收
    QLineEdit *Edit10; // 车牌号码
    QLineEdit *Edit3; // 自编号
    LookupComboBox *BoxServiceplan; // 服务进度, of the bill editor
    QLineEdit *Edit18; // 进度备注, of the bill editor
    ListView *DBGridEh1; // 配送明细
    ListView *DBGridEh2; // 配送员
    QAction *N1; // 引用销售出库单
    QAction *N2; // 引用采购退货单
    QAction *N3; // 引用销售退货单
    QAction *N4; // 引用采购入库单
    QAction *N5; // 引用安装单信息
    QAction *N6; // 引用维修单信息
    QAction *MenuItem1; // 批量添加仓库
    QCheckBox *CheckBox1; // 打印单据
    QPushButton *BitBtn2; // 转入结算
    // Prints a sheet (design flag, bill id, text, print code); the print library's call unless a test puts its own.
    std::function<void(int, int, const QString &, int)> PrintVoucher;

    DataSetModel *lineRows() const;
    DataSetModel *staffRows() const;
    int billType() const;

    void NewBill();
    // Another bill type drops every line and staff row and enables its own quotes.
    void BoxBillTypeChange();
    // Quotes the rows a sales line picker (kinds 1, 3) or purchase line picker (2, 4) handed back: a line per row
    // not quoted yet, with what is left to deliver; sales rows also bring the customer and the head.
    void QuoteLines(QuotedLine kind, const DataSet &rows);
    // 引用销售出库单 (mode 1), 引用销售退货单 (mode 2): the lines chosen in the sales line picker.
    void quoteSalesLines(QuotedLine kind, int pickMode);
    // 引用采购入库单 (mode 1), 引用采购退货单 (mode 2): the lines chosen in the purchase line picker.
    void quotePurchaseLines(QuotedLine kind, int pickMode);
    // 引用安装单信息, 引用维修单信息: the head of each bill chosen in the history picker, the last one's staying.
    void copyWorkOrders(PickerKind picker);
    // The customer, contact, priority, appointment, shop, purchase and staff of an installation or repair bill
    // overwrite the head; no line is added. A bill that is not found changes nothing.
    void CopyWorkOrder(bool install, int billId);
    // Lines of the goods picker's chosen rows: goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    // 保存新增 (op 0) and 转入结算 (op 1).
    virtual void BitBtn1Click();
    void BitBtn2Click();
    bool SaveBill(int operation);
    // The column list and the value list of the new bill's head, as the save sends them.
    std::pair<QString, QString> headColumns() const;
    void SpBtAddClick();
    void MenuItem1Click();
    void MenuItem3Click();

protected:
    // The form as the bill editor shows it: no new bills, printing or settling, the bill type fixed, the service
    // progress and its remark, no quick add of a customer.
    TForm_EX_Reg(QWidget *owner, bool editing);
    // When the form is first shown: a new bill, or the bill to edit.
    void startBill() override { NewBill(); }
    // The checks of a save; true when one refused.
    bool refuseHead();
    // A line that moves goods (需出入库) without a store stops the save on the line, named in the message.
    bool refuseLines();
    // The product lines and staff as they are saved (the change log of both grids).
    DetailChangeSet detailChanges() const;

    // Beside the shared boxes, 物流代收 holds a number of zero or more.
    void leaveBox(QObject *box) override;
    bool enterPressed(QObject *box) override;

private:
    void buildHead();
    QWidget *headPanel();
    QWidget *detailTabs();
    QWidget *bottomBar();
    void connectActions();
    void addLookups();
    void clearDetails();
    void enableQuotes();
    void saveNewBill(int operation, const QString &right, const QString &saved);
    void addStaff();
    void pickStore(int row);
    std::optional<QVariantMap> pickGoodsStore();
    void toggleMoving(int row);
    bool lineQuoted(int lineId, QuotedLine kind) const;
    void takeSalesHead(const DataSet &rows, int row);

    bool m_editing = false;
};
