#pragma once

#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class WorkOrderLookup;
enum class HeadLookup;

// What tells the transfer forms from the stock-taking forms on their shared head: the bill type items, the store
// boxes (the in store only for a transfer) with their captions, and what 新增 says before a store is taken.
struct StoreBillHead
{
    QStringList billTypes;
    HeadLookup outLookup;
    QString outCaption;
    std::optional<HeadLookup> inLookup;
    QString inCaption;
    QString noStoreYet;
};

// The head of the stock bills that name their stores once, in the head (调拨开单, 盘点开单): date, number, maker,
// bill type, the store boxes whose lists keep to the bill type's kind of stock, department, salesman, remark; one
// line grid whose pop-up menu deletes all lines. 新增 picks goods from the out store's stock. The editor never
// changes the bill type.
class StoreBillForm : public BillEntryForm
{
    Q_OBJECT

public:
    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType;
    LookupComboBox *BoxOutStore;
    LookupComboBox *BoxInStore = nullptr;
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    int OutStoreId() const;
    int InStoreId() const;
    int DepartmentId() const;
    int SalesmanId() const;
    void DeleteAllLines();

protected:
    StoreBillForm(QWidget *owner, BillEntryDeclaration declaration, Mode mode, StoreBillHead head);

    // The picker's chosen rows of the out store's goods, made lines.
    virtual void AddGoods(const PickedRows &chosen) = 0;
    // The operator chose another bill type in a new bill: both stores are forgotten.
    virtual void billTypeChosen();
    // The head fields every such bill starts with: date, maker, type.
    QList<BillHeadField> leadingHeadFields() const;
    // The department, salesman and remark fields, salesman first.
    QList<BillHeadField> trailingHeadFields() const;
    // The refusal of a store box left empty, and of a remark over 100 characters.
    BillCheck storeCheck(LookupComboBox *box, const QString &refusal) const;
    BillCheck remarkCheck() const;
    BillCheck linesCheck() const;

    void clearHead() override;
    void fillHead(const DataSet &head) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;

private:
    void buildHead();
    QWidget *headPanel();
    void narrowStores();
    void addClicked();

    StoreBillHead m_head;
};
