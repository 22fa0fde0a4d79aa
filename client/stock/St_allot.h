#pragma once

#include "stock/St_storebill.h"

// 调拨开单: one new transfer at a time, 调拨良品 between good-stock warehouses or 调拨废品 between waste warehouses;
// every line leaves the out store and enters the in store. As TForm_ST_Allot_Edit1 the same form edits or shows one
// stored transfer.
class TForm_ST_Allot : public StoreBillForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Allot(QWidget *owner = nullptr);

    // Lines of the picker's chosen rows; goods already on a line raise its quantity, keeping its price and remark.
    void AddGoods(const PickedRows &chosen) override;

protected:
    TForm_ST_Allot(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void cellEdited(int gridIndex, int row, int column) override;
    int printCode() const override { return 302; }
};

// 修改单据 / 单据明细 of one transfer (BillId, ViewOnly, Saved).
class TForm_ST_Allot_Edit1 : public TForm_ST_Allot
{
    Q_OBJECT

public:
    explicit TForm_ST_Allot_Edit1(QWidget *owner = nullptr) : TForm_ST_Allot(owner, Mode::Edit) { }
};

// The lines of a transfer as its forms hold them before they are saved.
DataSet emptyAllotLines();
