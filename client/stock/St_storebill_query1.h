#pragma once

#include "templates/BillQueryList.h"

// The lists of the stock bills that name their stores in the head: by period and search mode, with their lines,
// batch 审核, 反审核 and 删除, printing behind the list's print right, and 修改单据 in the bill's editor.
class StoreBillQuery : public BillQueryList
{
    Q_OBJECT

protected:
    StoreBillQuery(BillQueryDeclaration declaration, const QString &printRight, QWidget *owner);

    // The lists have no advanced query.
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// 调拨查询: transfers, column 2 coloured by 调拨良品 / 调拨废品, printed as 302.
class TForm_ST_Allot_Query1 : public StoreBillQuery
{
    Q_OBJECT

public:
    explicit TForm_ST_Allot_Query1(QWidget *owner = nullptr);
};

// 盘点查询: stock-takings, column 2 coloured by 盘点良品 / 盘点废品, printed as 303.
class TForm_ST_Bal_Query1 : public StoreBillQuery
{
    Q_OBJECT

public:
    explicit TForm_ST_Bal_Query1(QWidget *owner = nullptr);
};
