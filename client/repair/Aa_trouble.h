#pragma once

#include "templates/PagedCategoryList.h"

// Faults with their remedies by goods category: the declaration of 故障目录 and 选择故障与维修措施 under their
// form and grid names; `ticks` for the picker.
PagedDeclaration faultCatalogue(const QString &objectName, const QString &caption, bool ticks);

// "故障目录" (menu 基础数据->故障目录): the faults, edited in "故障资料". Plain rows: 删除 takes the selected fault,
// 全部删除 every fault.
class TForm_AA_Trouble : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Trouble(QWidget *owner = nullptr);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
