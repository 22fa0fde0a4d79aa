#pragma once

#include "templates/PagedPicker.h"

// "选择项目": the service items in use, for the service lines of work orders. The opener reads each chosen row's
// serviceid, tablecode, name, customeramt and provideramt with rowValue().
class TForm_AA_Service_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Service_Select1(QWidget *owner = nullptr);

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
