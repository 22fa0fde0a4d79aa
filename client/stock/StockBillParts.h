#pragma once

#include "core/Picking.h"
#include "templates/BillEntryForm.h"
#include "templates/BillTitle.h"

#include <QString>

#include <optional>

class BillEntryForm;
class DataSet;
class DataSetModel;
class ListView;
class QDateEdit;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;

// What the stock bill forms share beside their templates.

// The line of a picked row of the store-bound goods picker: its goods, quantity, cost price, amount and remark.
QVariantMap pickedStockLine(const QVariantMap &picked);

// The fields of a line of goods between two stores or out of one (draw, write-off) under its keys, as its forms hold
// it before it is saved.
DataSet emptyGoodsLines(const QString &lineKey, const QString &billKey);

// A line's amount after its quantity or price changed: quantity × price.
void recomputeLineAmount(DataSetModel *rows, int row);

// The goods in stock in `storeId` from the store-bound picker; before a store is taken, `refusal` and the focus on
// `storeBox` instead.
std::optional<PickedRows> pickFromStore(QWidget *owner, int storeId, QWidget *storeBox, const QString &refusal);

// The lines' pop-up menu of the draw and write-off forms: only 全部删除 (N4).
QMenu *deleteAllMenu(QWidget *form, QAction **deleteAll);

// A bold maroon label of the totals row.
QLabel *totalsLabel(QWidget *parent, const QString &name);

// The head fields every stock bill starts with: 制单日期 and the maker (a change never sends the maker).
QList<BillHeadField> stampFields(const QDateEdit *date);
// A head's department and salesman: a new bill names the salesman before the department, a change the department
// first.
QList<BillHeadField> peopleFields(bool entry, int salesmanId, int departmentId);
// The head's remark, sent as typed.
BillHeadField remarkField(const QLineEdit *remark);
// The checks every stock bill ends with: 备注内容太长！ beyond 100 characters, 明细不能为空，请新增！ without lines.
QList<BillCheck> remarkAndLinesChecks(QLineEdit *remark, ListView *lines);
