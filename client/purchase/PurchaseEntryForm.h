#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"
#include "templates/BillTitle.h"
#include "templates/LinePrices.h"

class LookupComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// What the purchase bills' entry forms share on the bill entry template: the title row, a manufacturer looked up as
// it is typed (a name that names none may be added on the spot on a new bill) or chosen in the manufacturer picker,
// with its department and salesman; goods lines from the goods picker at the reference purchase price, whose prices
// follow the one the operator changed; and the totals of quantity and amount.
class PurchaseEntryForm : public BillEntryForm
{
    Q_OBJECT

public:
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxProvider; // 厂商名称
    QToolButton *SpBCustomer1; // 选择厂商
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLabel *LB_Qty;
    QLabel *LB_Amt;
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu1; // the quoting menu of 引用单据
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
    // 选择厂商: the manufacturer picker's choice with its balance, department and salesman where it has them; a
    // department and salesman chosen before stay where it has none.
    void ChooseProvider();
    void DeleteAllLines();
    void UpdateTotals();

protected:
    // Makes the shared boxes; the form lays them out with its own.
    PurchaseEntryForm(QWidget *owner, const BillEntryDeclaration &declaration, Mode mode);

    QWidget *titleBar();
    // The manufacturer box with its picker button, as one cell of the head.
    QWidget *providerCell(QWidget *panel);
    QWidget *referenceBar();
    // The head's lookups; `afterProvider` is where Enter goes from the manufacturer, `afterNoProvider` where it goes
    // when the manufacturer list is empty (which closes without a message), `balance` (where a form has it) shows
    // the chosen manufacturer's balance.
    void addHeadLookups(QWidget *afterProvider, QWidget *afterNoProvider, QLineEdit *balance = nullptr);
    // 引用单据 pops up PopupMenu1; the lines' menu PopupMenu2 ends with N4, which deletes every line.
    void buildLineMenus(const QString &deleteAllText);

    // The goods fields of a goods picker's row, and of a quoted row, as a line shows them.
    static QVariantMap pickedGoods(const QVariantMap &picked);
    static QVariantMap quotedGoods(const QVariantMap &row);
    // A line's prices and amount from its quantity, 原始单价 and 折扣.
    static void priceNewLine(QVariantMap &line, Money qty, Money oldPrice, Money disc);
    static QVariant money(Money value) { return QVariant::fromValue(value); }
    // A goods picker's row as a new line: its goods and prices; the form adds what else its lines hold.
    virtual void addPickedFields(QVariantMap &line, const QVariantMap &picked) const;
    // What follows a line's 业务单价 and quantity: its amount.
    virtual void settleLine(int row);

    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    int partnerId() const override { return ProviderId(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showStoredTotals(const DataSet &head);
    void showTotals();

private:
    BillStamp m_stamp;

    void addClicked();
    void leaveProvider();
    // Each line's prices as the operator last left them, where a post starts from.
    void rememberPrices();

    LinePrices pricesOf(int row) const;
    QList<LinePrices> m_prices;
    QLineEdit *m_balance = nullptr;
};
