#pragma once

#include "Money.h"
#include "kit/DataSetModel.h"

#include <QDialog>

#include <functional>

class ListView;
class QDateEdit;
class QHBoxLayout;
class QPushButton;
class WorkOrderList;

// The shared frame of the three settlement dialogs (out of warranty, in warranty, information fee): one grid row
// per chosen bill of a settlement list (its ticked rows, else its selected row) that still waits for this
// settlement, amounts the operator adjusts and the form recomputes as each cell is posted, a settlement date, and
// 确定(&O) / 退出(&C). Mode 0 settles installation bills, 1 repair bills: the kind decides the bill view and key,
// nothing else. Saved tells the list to read its chosen rows again.
class SettlementDialog : public QDialog
{
    Q_OBJECT

public:
    int Mode = 1;
    WorkOrderList *BillList = nullptr;
    bool Saved = false;

    ListView *DBGridEh2;
    QDateEdit *DateTimePicker1;
    QPushButton *BitBtn1; // 确定(&O)
    QPushButton *BitBtn3; // 退出(&C)

    // The bill key of the kind: installid or repairid.
    QString keyField() const;
    int gridBillId(int row) const;
    Money amount(int row, const QString &field) const;
    void setAmount(int row, const QString &field, Money value);

protected:
    SettlementDialog(QWidget *owner, const QString &name, const QString &caption);

    // The fields of a grid row (the key among them), given the key field of the kind.
    virtual QString fieldList() const = 0;
    // The columns of the grid; the editable ones are the amounts the operator may change.
    virtual QList<ListColumn> columns() const = 0;
    // What besides settlement state keeps a bill in the grid, e.g. "c_chargeflag=0".
    virtual QString waitingCondition() const = 0;
    // Recomputes a posted row's amounts.
    virtual void amountRule(int row) = 0;
    // A read-only column drawn in the window colour on odd lines instead of the button-face colour.
    virtual bool plainReadOnly(const QString &field) const
    {
        Q_UNUSED(field)
        return false;
    }
    // The bar under the grid, before the buttons; the date box is in it.
    QHBoxLayout *bottomBar() const { return m_bar; }
    // Loaded the grid: the first show is over.
    virtual void loaded() { }

    // The settlement date as the server stores it.
    QString chargeDate() const;
    // Settles each grid row with its own request (the operation, the row's SET text) under the progress window,
    // then shows the bills that failed, one line each; the dialog is Saved and closes whatever failed.
    void settleEachRow(int operation, const std::function<QString(int row)> &setText);

    void showEvent(QShowEvent *event) override;

private:
    void loadTargets();
    QString settleRow(int operation, int row, const QString &setText);

    QHBoxLayout *m_bar;
    bool m_loaded = false;
};

// An amount as the SET texts of the settlements write it: the shortest decimal text (150, 12.5).
QString settlementAmount(Money value);
// A right-aligned amount column of a settlement grid, typed into when `edited`.
ListColumn settlementAmountColumn(const QString &title, const QString &field, int width, bool edited);
