#pragma once

#include "Money.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"

class LookupComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class WorkOrderLookup;

// 调价开单: one cost adjustment at a time on the bill entry template. Per goods in stock a line holds the book
// quantity and cost the picker showed, a ratio and the new cost it leads to, and the gain or loss on the book
// quantity; the head's ratio (调价比率) is given to every line whenever it changes. A typed ratio yields the new cost,
// a typed new cost the ratio. As TForm_ST_Adjust_Edit1 the same form edits or shows one stored bill, its lines as
// stored.
class TForm_ST_Adjust : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Adjust(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QLineEdit *Edit8; // 调价比率
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2;

    int DepartmentId() const;
    int SalesmanId() const;

    // Lines of the picker's chosen goods that have stock, at the head's ratio; a goods already on a line takes the
    // picked stock as its book quantity and keeps its prices.
    void AddGoods(const PickedRows &chosen);
    // The head ratio as typed: every line gets it (a negative number counts as 1); a text that is no number changes
    // nothing.
    void Edit8Change();
    // Leaving the ratio box: a text that is no non-negative number becomes "1".
    void Edit8Exit();
    void DeleteAllLines();

protected:
    TForm_ST_Adjust(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void cellEdited(int gridIndex, int row, int column) override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;
    int printCode() const override { return 308; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *headPanel();
    void addClicked();
    // The line rule after `changed` (the ratio, the new cost, or nothing) took a new value: the other of the two
    // follows it, and the gain or loss always follows the prices.
    enum class Changed { Nothing, Ratio, NewCost };
    void applyLineRule(int row, Changed changed);

    // The value an operator's edit found in its cell, to tell a changed value from the same one typed again.
    QVariant m_editedFrom;
};

// 修改单据 / 单据明细 of one cost adjustment (BillId, ViewOnly, Saved).
class TForm_ST_Adjust_Edit1 : public TForm_ST_Adjust
{
    Q_OBJECT

public:
    explicit TForm_ST_Adjust_Edit1(QWidget *owner = nullptr) : TForm_ST_Adjust(owner, Mode::Edit) { }
};

// The lines of a cost adjustment as its forms hold them before they are saved.
DataSet emptyAdjustLines();

// A ratio as a new cost over an old one, rounded to four decimals half away from zero ("0.0000"); 0 without an old
// cost.
Money adjustRatio(Money newCost, Money oldCost);
