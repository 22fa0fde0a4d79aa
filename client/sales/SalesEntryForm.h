#pragma once

#include "sales/SalesLines.h"

class DateBox;
class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class WorkOrderLookup;

// What the sales entry forms share, 销售开单 and 销售订单 with their editors, on the bill entry template: the
// customer kinds (正式客户, 临时客户), the date, number and maker, the head lookups (customer, shop, department,
// salesman, payment method), the price set in force (执行价格), the whole-bill discount, the discount limit and its
// authoriser, and the goods lines priced by them. Each form builds its own boxes besides these and names them as its
// Part does; the boxes of the same role (contact, phone, address, debt, discount, the shop's label) it hands over
// in its Roles.
class SalesEntryForm : public BillEntryForm
{
    Q_OBJECT

public:
    QRadioButton *RadioButton1; // 正式客户
    QRadioButton *RadioButton2; // 临时客户
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxCustomer;
    QToolButton *SpBCustomer1; // 选择客户
    QToolButton *SpeedButton2 = nullptr; // 折扣授权
    QComboBox *BoxPriceset; // 执行价格
    LookupComboBox *BoxShop; // 购买商场
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    LookupComboBox *BoxChargetype; // 结算方式
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2; // the goods lines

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

    // 正式客户 (formal) or 临时客户, who has no contact of his own.
    void SetTemporaryCustomer(bool formal);
    // 执行价格 changed to `priceName`: every line re-priced from its goods.
    void ChoosePriceSet(const QString &priceName);
    // The whole-bill discount left: every line takes it, after the minimum-discount rule.
    void ApplyWholeBillDiscount();
    // 折扣授权: an authoriser's lowest discount becomes the limit until the next bill.
    void AuthoriseDiscount();
    virtual void UpdateTotals() = 0;

protected:
    struct Roles
    {
        QLineEdit *contact = nullptr;
        QLineEdit *phone = nullptr;
        QLineEdit *address = nullptr;
        QLineEdit *debt = nullptr;
        QLineEdit *discount = nullptr;
        QLabel *shopLabel = nullptr;
    };

    // One box of a head panel under its caption: a label the form keeps (`label`), or a text; the customer's
    // caption is the required one's.
    struct HeadCell
    {
        int row;
        int column;
        QString caption;
        QWidget *box;
        int span = 1;
        QLabel *label = nullptr;
    };

    SalesEntryForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode);

    // The grids' area with 折扣授权 after the template's 新增 and 删除; the authorisation form's `accreditMode` says
    // which of the authoriser's lowest discounts counts (0 the first, 2 the smaller of the two).
    QWidget *gridsWithAuthorisation(int accreditMode);

    // A panel of head boxes in four columns, laid out as declared.
    QWidget *headPanelOf(const QList<HeadCell> &cells);
    // The customer box with its picker button (选择客户) at its right.
    QWidget *customerWithPicker();

    // Makes the shared boxes; then the form makes its own and hands over their roles.
    void buildSharedHead();
    void setRoles(const Roles &roles);
    // Tab goes through the head boxes in this order (the order of the form's layout, whoever made them first).
    void setTabChain(const QList<QWidget *> &boxes);
    QWidget *titleBar(const QString &caption);
    // The head of a new bill as far as the forms share it; the goods grid in `columns`.
    void clearSharedHead(const QList<ListColumn> &columns);
    // The head of a loaded bill as far as the forms share it.
    void fillSharedHead(const DataSet &head);
    // The goods grid in `columns` with the operator's price rule, and the shop's label by the account set.
    void showRules(const QList<ListColumn> &columns);
    // Where the focus goes once 临时客户 is chosen.
    virtual QWidget *temporaryCustomerFocus() const = 0;

    void linesChanged() override;
    // A post of a goods line under the minimum-discount rule.
    void postLine(int row);
    int authoriser() const override { return DiscountAuthoriserId; }
    int partnerId() const override { return CustomerId(); }
    bool pricesLocked() const override { return linePricesLocked(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

    SalesLines m_lines { nullptr };
    int m_accreditMode = 0;

private:
    Roles m_roles;
};

// The head fields as the sales forms declare them.
BillHeadField idField(const QString &name, int value);
BillHeadField textField(const QString &name, const QLineEdit *box);
BillHeadField totalField(const QString &name, Money value);
BillHeadField dateField(const QString &name, const QDateEdit *box);
// A date that may be blank (left out of a new bill, null in a change).
BillHeadField dateOrNullField(const QString &name, const DateBox *box);
// The maker of a new bill, the operator; a change never names him.
BillHeadField operatorField();
// 整单折扣 as typed; exactly "1" is left out of a new bill.
BillHeadField discountField(const QLineEdit *box);
// 执行价格: 参考售价 is the price of a bill that names none.
BillHeadField priceNameField(const QComboBox *box);
