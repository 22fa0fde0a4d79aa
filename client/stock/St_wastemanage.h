#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 核销开单: one waste write-off at a time on the bill entry template: waste goods of one waste warehouse go back to
// their manufacturer at a price, and the new bill names its total. As TForm_ST_Wastemanage_Edit1 the same form edits
// or shows one stored bill; the server keeps its total.
class TForm_ST_Wastemanage : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Wastemanage(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    LookupComboBox *BoxProvider; // 厂商名称
    LookupComboBox *BoxOutStore; // 废品仓库
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLabel *LB_Qty;
    QLabel *LB_Amt;
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    Money TotalQty;
    Money TotalAmt;

    int ProviderId() const;
    int OutStoreId() const;
    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the store-bound picker's chosen rows; goods already on a line take the picked quantity.
    void AddGoods(const PickedRows &chosen);
    void DeleteAllLines();
    void UpdateTotals();

protected:
    TForm_ST_Wastemanage(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 309; }

private:
    QWidget *headPanel();
    QWidget *totalsRow();
    void addClicked();
};

// 修改单据 / 单据明细 of one waste write-off (BillId, ViewOnly, Saved).
class TForm_ST_Wastemanage_Edit1 : public TForm_ST_Wastemanage
{
    Q_OBJECT

public:
    explicit TForm_ST_Wastemanage_Edit1(QWidget *owner = nullptr) : TForm_ST_Wastemanage(owner, Mode::Edit) { }
};

// The lines of a waste write-off as its forms hold them before they are saved.
DataSet emptyWastemanageLines();
