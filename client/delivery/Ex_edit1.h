#pragma once

#include "delivery/Ex_reg.h"

#include "DataSet.h"

class QEventLoop;

// 修改单据: the delivery registration turned into the editor of one bill in dispatch, shown modally. It loads the
// bill when shown; 保存 sends only what changed (a SET text of the changed head columns and the changed lines and
// staff) and closes; nothing changed sends nothing and counts as saved.
class TForm_EX_Edit1 : public TForm_EX_Reg
{
    Q_OBJECT

public:
    explicit TForm_EX_Edit1(QWidget *owner = nullptr);

    int BillId = 0;
    int Saved = 0;

    void LoadBill();
    bool SaveBillChanges();
    // The SET text of the head columns that differ from the loaded bill.
    QString ChangedHead() const;
    void BitBtn1Click() override;
    // Shows the editor and returns when it closes.
    void exec();

protected:
    void startBill() override
    {
        LoadBill();
        markEntryStart();
    }
    void closeEvent(QCloseEvent *event) override;

private:
    QString loaded(const QString &field) const;
    void fillHead();

    DataSet m_head;
    QEventLoop *m_loop = nullptr;
};

// Edits a bill of the dispatch list modally; true when the editor saved.
bool EditDeliveryBill(QWidget *owner, int billId);
