#pragma once

#include "stock/St_storebill.h"

// 盘点开单: the count of one store, 盘点良品 of a good-stock store or 盘点废品 of a waste store (technicians' stores
// included): per goods the book quantity, the count and their difference with its value at cost. As
// TForm_ST_Bal_Edit1 the same form edits or shows one stored stock-taking; its store never changes.
class TForm_ST_Bal : public StoreBillForm
{
    Q_OBJECT

public:
    explicit TForm_ST_Bal(QWidget *owner = nullptr);

    // Lines of the picker's chosen rows, book and count both the store's listed stock; a goods already on a line gets
    // that stock as its count again and keeps its book.
    void AddGoods(const PickedRows &chosen) override;

protected:
    TForm_ST_Bal(QWidget *owner, Mode mode);

    QList<BillHeadField> headFields() const override;
    QList<BillCheck> checks() const override;
    void cellEdited(int gridIndex, int row, int column) override;
    // Another bill type forgets the store and drops every line.
    void billTypeChosen() override;
    int printCode() const override { return 303; }

private:
    void countDifference(int row);
};

// 修改单据 / 单据明细 of one stock-taking (BillId, ViewOnly, Saved).
class TForm_ST_Bal_Edit1 : public TForm_ST_Bal
{
    Q_OBJECT

public:
    explicit TForm_ST_Bal_Edit1(QWidget *owner = nullptr) : TForm_ST_Bal(owner, Mode::Edit) { }
};

// The lines of a stock-taking as its forms hold them before they are saved.
DataSet emptyBalLines();
