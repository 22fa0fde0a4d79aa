#pragma once

#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 领用开单: one draw or return bill at a time on the bill entry template. Its type (领良品, 退良品, 退废品) decides the
// kinds of its out store and in store; every line leaves the one and enters the other. As TForm_ST_Draw_Edit1 the
// same form edits or shows one stored bill, whose type stays.
class TForm_ST_Draw : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Draw(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 领良品 0, 退良品 1, 退废品 2
    LookupComboBox *BoxOutStore;
    LookupComboBox *BoxInStore;
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman; // 领用人, a technician
    QLineEdit *Edit2; // 备注
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    int OutStoreId() const;
    int InStoreId() const;
    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the store-bound picker's chosen rows; goods already on a line raise its quantity.
    void AddGoods(const PickedRows &chosen);
    void DeleteAllLines();

protected:
    TForm_ST_Draw(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 311; }

private:
    QWidget *headPanel();
    void narrowStores();
    void addClicked();
};

// 修改单据 / 单据明细 of one draw bill (BillId, ViewOnly, Saved).
class TForm_ST_Draw_Edit1 : public TForm_ST_Draw
{
    Q_OBJECT

public:
    explicit TForm_ST_Draw_Edit1(QWidget *owner = nullptr) : TForm_ST_Draw(owner, Mode::Edit) { }
};

// The lines of a draw bill as its forms hold them before they are saved.
DataSet emptyDrawLines();
