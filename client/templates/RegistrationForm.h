#pragma once

#include "kit/DiscardQuestion.h"
#include "kit/ListView.h"

#include <QWidget>

#include <optional>
#include <tuple>

class DataSetModel;
class LookupComboBox;
class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class WorkOrderLookup;
struct PickedStaff;

// A head panel's grid of caption and box pairs: add(row, column, label, box, span) puts the pair into grid columns
// 2 × column and 2 × column + 1, the box spanning `span` columns.
class HeadGrid
{
public:
    explicit HeadGrid(QWidget *panel);
    void operator()(int row, int column, QLabel *label, QWidget *box, int span = 1) const;
    QGridLayout *layout() const { return m_grid; }

private:
    QWidget *m_panel;
    QGridLayout *m_grid;
};

// The registration of a customer's request: a repair or installation work order, a delivery. Its head holds the
// registration time, the provisional bill number and its maker, the customer (a customer on record or the temporary
// customer) with contact, telephone, address and debt, the appointment, priority, department, salesman and remark;
// its tabs the bill's rows and the staff sent. A kind builds the shared boxes in the order its head takes them (the
// order Tab follows), lays them out, and says where Enter leads and what leaving its own boxes does.
class RegistrationForm : public QWidget
{
    Q_OBJECT

public:
    LookupComboBox *BillDateTime = nullptr; // 登记时间
    QLineEdit *Edit1 = nullptr; // 单据编号 (provisional)
    QLineEdit *EditOP = nullptr; // 制单人
    QRadioButton *RadioButton1 = nullptr; // 正式客户
    QRadioButton *RadioButton2 = nullptr; // 临时客户
    QComboBox *BoxBillType = nullptr; // the bill's kind
    LookupComboBox *BoxCustomer = nullptr;
    QToolButton *SpBCustomer1 = nullptr; // 选择客户
    QLineEdit *Edit7 = nullptr; // 联系人
    QLineEdit *Edit8 = nullptr; // 联系电话
    QLineEdit *Edit11 = nullptr; // 地址
    QLineEdit *Edit6 = nullptr; // 客户欠款
    LookupComboBox *StartOrder = nullptr; // 预约起始
    LookupComboBox *EndOrder = nullptr; // 预约截至
    LookupComboBox *BoxPriority = nullptr;
    LookupComboBox *BoxDepartment = nullptr;
    LookupComboBox *BoxSalesman = nullptr;
    QLineEdit *Edit2 = nullptr; // 备注
    QTabWidget *PageControl1 = nullptr;
    QToolButton *SpBtAdd = nullptr;
    QToolButton *SpBtDelete = nullptr;
    QToolButton *SpdOperator = nullptr; // 引用单据
    QMenu *PopupMenu1 = nullptr; // 引用单据's menu
    QMenu *PopupMenu2 = nullptr; // the grids' popup menu
    QAction *MenuItem3 = nullptr; // 全部删除
    QPushButton *BitBtn4 = nullptr; // 新单
    QPushButton *BitBtn1 = nullptr; // 保存新增
    QPushButton *BitBtn3 = nullptr; // 退出
    WorkOrderLookup *Lookups = nullptr;

    int LastBillId = 0;

    // The temporary customer fills the customer box and clears the contact data; a customer on record is chosen
    // in the customer box.
    void SetCustomerKind();
    // Deletes the current row of the tab shown, after asking.
    void SpBtDeleteClick();

    // The current time as the registration time shows it.
    static QString nowText();
    // A column of a rows grid showing a set flag as √.
    static ListColumn tickColumn(const QString &title, const QString &field, int width);
    // Whether anything was entered since the bill was started, loaded or saved.
    bool hasUnsavedInput() const { return entryState(this) != m_entryStart; }

protected:
    // `mainTab` is the main window's tab the form keeps in step with when it closes; empty for none.
    RegistrationForm(QWidget *owner, const QString &objectName, const QString &caption, const QString &mainTab);

    // The shared boxes, each group built where the kind's head order takes it.
    void buildBillBoxes(); // 登记时间, 单据编号, 制单人, 正式客户, 临时客户
    void buildCustomerBoxes(); // 客户名称 with its picker button, 联系人, 联系电话, 地址, 客户欠款
    void buildAppointmentBoxes(); // 预约起始, 预约截至
    void buildBusinessBoxes(); // 业务部门, 业务员, 备注
    // The customer kind buttons, the date-time pickers of 登记时间 and the appointment, 引用单据's menu and the
    // event filter of the shared boxes and of `more`.
    void connectSharedBoxes(const QList<QWidget *> &more);
    // The shared head of a new bill: a customer on record to choose, a provisional number of `billNumberKind`, the
    // time now, no contact data, appointment or remark, the operator as maker; the customer box takes the focus.
    void clearSharedHead(int billNumberKind);
    // The form as it stands is the bill's start: closing it from here asks nothing.
    void markEntryStart() { m_entryStart = entryState(this); }
    // The box that takes the focus after the temporary customer was chosen; none by default.
    void setBoxAfterTemporaryCustomer(QWidget *box) { m_afterTemporaryCustomer = box; }

    // The title row: the caption bold and underlined, the customer kind buttons, and at the right 登记时间, 单据编号
    // and 制单人.
    QHBoxLayout *titleRow(const QString &caption);
    // Enter on `box` moves the focus to the box the pair that starts with it names; false when none does.
    static bool moveFocusAlong(QObject *box, const QList<std::pair<QObject *, QWidget *>> &order);
    // The customer box with its picker button on its right, for the head panel.
    QWidget *customerWithPicker(QWidget *panel);
    // A tool button and a menu item, named as the tests and the users' tools find them.
    static QToolButton *tool(QWidget *parent, const QString &text, const QString &name);
    static QAction *menuItem(QMenu *menu, const QString &text, const QString &name);

    ListView *shownGrid() const;
    // Deletes every row of `grid` after asking.
    void deleteAllRows(ListView *grid);
    // The staff of `role` ticked in the staff picker that `rows` does not list yet (by `idField`), in the picker's
    // order; nothing when the picker was cancelled.
    std::optional<QList<PickedStaff>> pickNewStaff(int role, const DataSetModel *rows, const QString &idField);
    // Shows the first refusal that holds and focuses its box (if any); true when one held.
    static bool refuseFirst(const QList<std::tuple<bool, QString, QWidget *>> &checks);

    // Leaving a box: the registration time is never left empty or wrong, a wrong appointment is emptied.
    virtual void leaveBox(QObject *box);
    // Enter on a box; true when it moved the focus on.
    virtual bool enterPressed(QObject *box) = 0;
    // When the form is first shown.
    virtual void startBill() = 0;
    void closeForm();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickDateTime(LookupComboBox *box);
    void clearDebtAndAppointment();
    // What the operator can have entered: the boxes' texts, choices and ticks, and the grids' rows.

    QString m_mainTab;
    QWidget *m_afterTemporaryCustomer = nullptr;
    bool m_shown = false;
    QStringList m_entryStart;
};
