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

// 序列号录入: one serial-number bill at a time on the bill entry template. The bill names one line of an audited
// in/out bill of its type (入库 or 出库) and keeps the serial numbers of the goods that line moved in two lists,
// 序列号1 and 序列号2, saved together as the bill's lines. A 入库 bill takes numbers typed or scanned into the input
// box (Enter adds one), a 出库 bill numbers in stock from the serial-number picker. As TForm_ST_SN_Edit1 the same form
// edits or shows one stored bill, whose type stays.
class TForm_ST_SN : public BillEntryForm
{
    Q_OBJECT

public:
    explicit TForm_ST_SN(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1; // 制单日期
    QLineEdit *Edit1; // 单据编号
    QLineEdit *EditOP; // 制单人
    QComboBox *BoxBillType; // 单据类型: 入库 0, 出库 1
    QLineEdit *Edit8; // 引用单号
    QToolButton *SpeedButton2; // ... 选择引用单据
    QLineEdit *Edit3; // 产品编号
    QLineEdit *Edit4; // 产品名称
    QLineEdit *Edit7; // 规格型号
    QLineEdit *Edit5; // 单位
    QLineEdit *Edit9; // 数量
    LookupComboBox *BoxDepartment;
    LookupComboBox *BoxSalesman;
    QLineEdit *Edit2; // 备注
    QLineEdit *Edit6; // 新增入库序列号
    QToolButton *SpeedButton1; // 引用出库序列号
    QToolButton *SpeedButton3; // 删除
    QLabel *LB_Qty1;
    QLabel *LB_Qty2;
    QMenu *PopupMenu2;
    QAction *N4; // 全部删除
    WorkOrderLookup *Lookups;
    ListView *DBGridEh2; // 序列号1
    ListView *DBGridEh3; // 序列号2

    int GoodsId = 0; // of the referenced line
    int ReferBillId = 0; // the referenced line (inoutdetailid), 0 none
    int ReferBillType = 0; // the kind of the referenced line's bill

    int DepartmentId() const;
    int SalesmanId() const;

    // The referenced line from the in/out line picker, in the bill's direction.
    void SpeedButton2Click();
    // A referenced line as the picker hands it over: billcode, inoutdetailid, goodsid, by_goodsno, ... (as text).
    void TakeLine(const QVariantMap &line);
    // Enter in the input box: the typed or scanned number joins the list of the active tab.
    void Edit6Enter();
    // 引用出库序列号: numbers in stock of the goods from the serial-number picker into the active list.
    void SpeedButton1Click();
    void TakeNumbers(const PickedRows &chosen);
    void DeleteAllLines();

protected:
    TForm_ST_SN(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void clearHead() override;
    void fillHead(const DataSet &head) override;
    void linesChanged() override;
    QWidget *failureFocus() const override;
    QWidget *nextAfter(QObject *box) const override;

private:
    QWidget *headPanel();
    QWidget *inputRow();
    void clearReference();
    int activeList() const; // 0 序列号1, 1 序列号2
};

// 修改单据 / 单据明细 of one serial-number bill (BillId, ViewOnly, Saved).
class TForm_ST_SN_Edit1 : public TForm_ST_SN
{
    Q_OBJECT

public:
    explicit TForm_ST_SN_Edit1(QWidget *owner = nullptr) : TForm_ST_SN(owner, Mode::Edit) { }
};

// The numbers of a serial-number bill's list as its forms hold them before they are saved.
DataSet emptySerialNumbers();
