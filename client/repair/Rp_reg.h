#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>

class DataSetModel;
class ListView;
class LookupComboBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class WorkOrderLookup;
struct WorkOrderMaster;

// 维修登记: one customer's repair request, with one product row per appliance and the technicians sent. Saving
// opens one repair work order per product row, all with the same head and technicians, in one request; the new
// work orders wait in repair dispatch.
class TForm_RP_Reg : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_RP_Reg(QWidget *owner = nullptr);

    LookupComboBox *BillDateTime; // 登记时间
    QLineEdit *Edit1; // 单据编号 (a preview)
    QLineEdit *EditOP; // 制单人
    QRadioButton *RadioButton1; // 正式客户
    QRadioButton *RadioButton2; // 临时客户
    LookupComboBox *BoxInstallmode; // 维修方式
    LookupComboBox *BoxCustomer;
    QToolButton *SpBCustomer1; // 选择客户
    QLineEdit *Edit7; // 联系人
    QLineEdit *Edit8; // 联系电话
    QLineEdit *Edit11; // 地址
    QLineEdit *Edit6; // 客户欠款
    QComboBox *BoxBillType; // 维修类别
    LookupComboBox *StartOrder; // 预约起始
    LookupComboBox *EndOrder; // 预约截至
    LookupComboBox *BoxSource;
    LookupComboBox *BoxPriority;
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QCheckBox *CheckBox1; // 打印凭证
    QTabWidget *PageControl1;
    ListView *DBGridEh2; // 产品资料
    ListView *DBGridEh6; // 技术员
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpeedButton3; // 复制产品
    QLineEdit *Edit13; // copies
    QToolButton *SpdOperator; // 引用单据
    QMenu *PopupMenu1;
    QAction *MenuItem4; // 引用历史安装
    QAction *N3; // 引用历史维修
    QAction *N2; // 引用历史销售
    QAction *N1; // 导入来电信息
    QAction *N4; // 外部转入登记
    QMenu *PopupMenu2;
    QAction *MenuItem3; // 全部删除
    QPushButton *BitBtn4; // 新单
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn3; // 退出
    WorkOrderLookup *Lookups;

    int LastBillId = 0;
    QString LastBillCode;
    // The chosen repair mode's flags, given to every product row added afterwards.
    bool DefaultVisit = false;
    bool DefaultQc = false;
    bool DefaultDelivery = false;
    // Prints a voucher (design flag, bill id, text, layout); the print library's call unless a test puts its own.
    std::function<void(int, int, const QString &, int)> PrintVoucher;

    DataSetModel *productRows() const;
    DataSetModel *technicianRows() const;
    int customerId() const;
    // Appends a product row of these fields (others empty); its index.
    int appendProductRow(const QVariantMap &row);

    void NewBill();
    void OpenEmptyDetails();
    void SetCustomerKind();
    bool SaveNewBills();
    void BitBtn1Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void MenuItem3Click();
    void SpeedButton3Click();
    void N1Click();
    void ImportCallerInfo();
    void SpBCustomer1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeForm();
    void buildHead();
    QWidget *headPanel();
    QWidget *detailTabs();
    void connectActions();
    void addLookups();
    void readDefaultRepairMode();
    void takeRepairMode(int id, const QString &name, bool visit, bool qc, bool delivery);
    void pickDateTime(LookupComboBox *box);
    void leaveDateBox(QObject *box);
    bool enterPressed(QObject *box);
    void editProductRow(int mode);
    void addTechnicians();
    bool refuseHead();
    std::pair<QString, QString> headColumns() const;
    std::pair<QString, QString> rowColumns(int row) const;
    WorkOrderMaster saveRequest() const;
    ListView *shownGrid() const;

    bool m_shown = false;
};
