#pragma once

#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 出入库开单: one new other stock-in (其它入库单) or stock-out bill (其它出库单) at a time, classed by an in/out type
// of its direction, each line with its own store, on the bill entry template. As TForm_ST_Inout_Edit1 the same form
// edits or shows one stored bill and opens the business bill a generated one was made from.
class TForm_ST_Inout : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Inout(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 入库 0, 出库 1
    LookupComboBox *BoxInouttype;
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit5 = nullptr; // 引用类型, the editor's
    QToolButton *SpeedButton2 = nullptr; // 查看引用的原始单据>>, the editor's
    QLabel *LB_Qty;
    QLabel *LB_Amt;
    QMenu *PopupMenu2;
    QAction *N2; // 批量修改仓库
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    int InouttypeId() const;
    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the goods picker's chosen rows; goods already on a line raise its quantity, keeping its store and price.
    void AddGoods(const PickedRows &chosen);
    // The store of a line, or of every line, from the store picker.
    void SetLineStore(int row);
    void SetLinesStore();
    void DeleteAllLines();
    void UpdateTotals();
    // 查看引用的原始单据>>: the business bill a generated bill was made from, read-only.
    void ShowSourceBill();

protected:
    TForm_ST_Inout(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override;
    void showEvent(QShowEvent *event) override;

private:
    void buildHead();
    QWidget *headPanel();
    QWidget *totalsRow();
    void buildLineMenu();
    void addClicked();
    void setStore(const QList<int> &rows);
    QString storeRefusal() const;

    int m_referBillType = 0;
    int m_referBillId = 0;
};

// 修改单据 / 单据明细 of one in/out bill (BillId, ViewOnly, Saved). A bill another business generated is shown only.
class TForm_ST_Inout_Edit1 : public TForm_ST_Inout
{
    Q_OBJECT

public:
    explicit TForm_ST_Inout_Edit1(QWidget *owner = nullptr) : TForm_ST_Inout(owner, Mode::Edit) { }
};

// The lines of an in/out bill as its forms hold them before they are saved.
DataSet emptyInoutLines();
