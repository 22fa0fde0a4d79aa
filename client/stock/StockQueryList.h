#pragma once

#include "templates/BillQueryList.h"

// What the stock query lists share: today's bills first, the five periods, the search modes every stock
// list has around a family's own, no advanced query, and 打印 behind the list's print right.
class StockQueryList : public BillQueryList
{
    Q_OBJECT

public:
    StockQueryList(BillQueryDeclaration declaration, const QString &printRight, QWidget *owner);

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;
};

// 今日业务, 本月业务, 待审核业务, 已审核业务 and 全部业务 (key > 0).
QList<SearchMode> stockPeriods(const QString &keyField);

// The search modes of a stock list: bill code, date and maker, the family's own, department, salesman (under its
// caption), audit date and auditor, remark, the goods of a line (in table `lines`) and 显示全部.
QList<SearchMode> stockSearchModes(
    const QList<SearchMode> &own, const QString &salesmanCaption, const QString &lines, const QString &keyField);
