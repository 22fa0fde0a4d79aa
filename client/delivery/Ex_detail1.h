#pragma once

#include "templates/BillViewer.h"

// 配送明细: one delivery bill read-only, a tab for each part: the head, the products, the delivery staff, the
// return visits, the commission and reward/penalty lines and the operation log.
class TForm_EX_Detail1 : public DeclaredBillViewer
{
    Q_OBJECT

public:
    explicit TForm_EX_Detail1(QWidget *owner = nullptr);
};
