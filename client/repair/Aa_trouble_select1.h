#pragma once

#include "templates/PagedPicker.h"

// "选择故障与维修措施": the faults in use, ticked for a work order's fault texts. The opener takes either the fault
// names (`name`) or their remedies (`repairmeasure`) of the ticked rows.
class TForm_AA_Trouble_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Trouble_Select1(QWidget *owner = nullptr);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
