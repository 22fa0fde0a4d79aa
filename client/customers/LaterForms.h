#pragma once

#include "templates/BillViewer.h"

#include <QDialog>

class ListView;

// Forms of areas built later that the customer forms already open: each has its final constructor and the fields
// its callers set, and says that it is not provided yet.
class NotProvidedForm : public QDialog
{
    Q_OBJECT

public:
    NotProvidedForm(QWidget *owner, const QString &name, const QString &caption);
};

// A bill viewer of an area built later: it says that it is not provided yet.
class NotProvidedViewer : public BillViewer
{
    Q_OBJECT

public:
    NotProvidedViewer(QWidget *owner, const QString &name, const QString &caption);
};

class TForm_SS_Order_Edit1 : public NotProvidedViewer // a sales order, shown with ViewOnly 1
{
    Q_OBJECT

public:
    explicit TForm_SS_Order_Edit1(QWidget *owner);
};

class TForm_SS_Sale1_Edit1 : public NotProvidedViewer // a sales bill, shown with ViewOnly 1
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale1_Edit1(QWidget *owner);
};

// 发送短信 to the customers (SourceKind 0), staff (1) or promotion visits (2) of a list: its ticked rows, or the
// selected row when TickedCount is 0.
class TForm_OA_Sms_Send2 : public NotProvidedForm
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send2(QWidget *owner);

    int SourceKind = 0;
    ListView *SourceList = nullptr;
    int TickedCount = 0;
};

// 发送短信 to the records of a list (`sourceKind` 0 customers, 1 staff): its ticked rows, or the selected row when
// `tickedCount` is 0.
void sendShortMessages(QWidget *owner, ListView *list, int tickedCount, int sourceKind = 0);

// 发送短信 about one work order, to its customer (Target 0) or its technicians (1); BillKind 0 an installation
// order, 1 a repair order.
class TForm_OA_Sms_Send3 : public NotProvidedForm
{
    Q_OBJECT

public:
    explicit TForm_OA_Sms_Send3(QWidget *owner);

    int Target = 0;
    int BillKind = 0;
    int BillId = 0;
};

void ShowSmsSend(int target, int billKind, int billId);

// 回访客户: the return visit of the selected bill of a list (SourceKind 1 delivery, 2 installation, 3 repair), which
// moves through the list's rows; Saved once a visit was recorded.
class TForm_VI_Visit : public NotProvidedForm
{
    Q_OBJECT

public:
    explicit TForm_VI_Visit(QWidget *owner);

    int SourceKind = 0;
    ListView *BillList = nullptr;
    int SourceRow = -1;
    bool Saved = false;
};
