#pragma once

#include "templates/BillViewer.h"

// 维修明细: one repair bill read-only: its head, its fault texts and settlement figures, then its technicians,
// services, parts, work log, return visits, commission and reward or penalty lines and operation log.
class TForm_RP_Detail1 : public DeclaredBillViewer
{
    Q_OBJECT

public:
    explicit TForm_RP_Detail1(QWidget *owner = nullptr);
};
