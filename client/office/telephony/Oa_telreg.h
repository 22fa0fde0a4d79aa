#pragma once

#include <QDialog>

class CallTypeBox;
class DataSet;
class ListView;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// 来电受理: the desk of one call, modeless; several may be open at once. It is opened with the caller's number and
// the call's log row (TelDetailId, 0 when the row could not be written). It shows the number's city, the customers
// whose phone holds the number (the first by companyid, or another one picked), the customer's record and, tab by
// tab when shown, the number's earlier calls and the customer's orders, sales, deliveries, installations, repairs
// and tasks; it hands the caller over to a new sales order, installation, repair or task and marks the call handled.
class TForm_OA_TelReg : public QDialog
{
    Q_OBJECT

public:
    TForm_OA_TelReg(const QString &number, int telDetailId, QWidget *owner = nullptr);

    // The pages of PageControl1, in its order.
    enum Page { CustomerPage, CallsPage, OrdersPage, SalesPage, DeliveriesPage, InstallsPage, RepairsPage, TasksPage };

    QLineEdit *Edit1; // the caller's number
    QLabel *Label4; // the number's city
    QToolButton *SpeedButton1; // "此号码有n条客户信息": picks another customer
    CallTypeBox *ComboBox2; // 来电类别
    QPlainTextEdit *Memo1; // 处理摘要
    QPushButton *BitBtn3; // 转入销售订单
    QPushButton *BitBtn2; // 转入安装登记
    QPushButton *BitBtn1; // 转入维修登记
    QPushButton *BitBtn4; // 转入事务登记
    QPushButton *BitBtn5; // 确认处理来电
    QTabWidget *PageControl1;
    ListView *ValueListEditor1; // 客户资料: caption and value of the customer's 24 fields
    int TelDetailId = 0;
    int MatchedCustomerId = 0; // the customer shown; 0 when none matches

    static constexpr int longestSummary = 500;

    // The list of a history page (CallsPage to TasksPage).
    ListView *historyGrid(int page) const;
    // The value of a 客户资料 row by its caption.
    QString customerValue(const QString &caption) const;

    void LoadCallerInfo(const QString &number);
    // By id: the customer MatchedCustomerId; else the customers whose phone holds the number.
    void LoadCallerCustomer(bool byId, const QString &number);
    void LoadCallerHistory(int page);
    void SpeedButton1Click();
    // Writes the caller into the hand-over and minimises the desk.
    void HandOverCall();
    // 转入销售订单 (0), 转入安装登记 (1), 转入维修登记 (2), 转入事务登记 (3).
    void handOver(int kind);
    void BitBtn5Click();
    // 单据明细, 修改单据 and 转入安装登记 of the installation (InstallsPage) and repair (RepairsPage) history.
    void showHistoryBill(int page);
    void editHistoryBill(int page);
    void transferHistoryBill(int page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildHistoryMenu(int page, const QStringList &names);
    // The source row chosen in a history page's list; -1 when it has none.
    int chosenRow(int page) const;
    void showCustomer(const DataSet *customers);

    QList<ListView *> m_grids; // CallsPage to TasksPage
};
