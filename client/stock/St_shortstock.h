#pragma once

#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 缺件申请开单: one shortage request at a time on the bill entry template: a request type, who asks for the parts and
// the goods with their quantities, which purchase orders quote later. Another type starts the lines again. As
// TForm_ST_Shortstock_Edit1 the same form edits or shows one stored request, whose type stays.
class TForm_ST_Shortstock : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Shortstock(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 安装缺件 0, 维修缺件 1, 其它缺件 2
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    QAction *N5; // 从盘点机导入
    QAction *Excel1; // 从Excel导入
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the goods picker's chosen rows; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    void DeleteAllLines();

protected:
    TForm_ST_Shortstock(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 310; }

private:
    QWidget *headPanel();
    void addClicked();
};

// 修改单据 / 单据明细 of one shortage request (BillId, ViewOnly, Saved).
class TForm_ST_Shortstock_Edit1 : public TForm_ST_Shortstock
{
    Q_OBJECT

public:
    explicit TForm_ST_Shortstock_Edit1(QWidget *owner = nullptr) : TForm_ST_Shortstock(owner, Mode::Edit) { }
};

// The lines of a shortage request as its forms hold them before they are saved.
DataSet emptyShortstockLines();
