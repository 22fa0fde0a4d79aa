#pragma once

// The title row every bill entry form shows: its caption in large bold, the kind buttons some forms put beside it,
// and at the right the bill's stamp: 制单日期, 单据编号 and 制单人.

#include <QList>
#include <QString>

class DataSet;
class QDateEdit;
class QLineEdit;
class QWidget;

struct BillStamp
{
    QDateEdit *date;
    QLineEdit *code; // read-only
    QLineEdit *op; // read-only
};

// The three stamp boxes of `form`, named DateTimePicker1, Edit1 and EditOP.
BillStamp billStamp(QWidget *form);

// A new bill's stamp: today, the next number of `numberKind` and the operator; a loaded bill's from its head row.
void startStamp(const BillStamp &stamp, int numberKind);
void showStamp(const BillStamp &stamp, const DataSet &head);

// The title row of `form`; the stock bills underline their caption.
QWidget *billTitleBar(QWidget *form, const QString &caption, const BillStamp &stamp, const QList<QWidget *> &kinds = {},
    bool underlined = false);
