#pragma once

#include "templates/BillViewer.h"

// 安装明细: one installation bill read-only: its head, its installation content and settlement figures, then its
// technicians, services, parts, work log, return visits, commission and reward or penalty lines and operation log.
class TForm_IS_Detail1 : public DeclaredBillViewer
{
    Q_OBJECT

public:
    explicit TForm_IS_Detail1(QWidget *owner = nullptr);
};
