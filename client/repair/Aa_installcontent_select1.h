#pragma once

#include "templates/PagedPicker.h"

// "选择安装内容": the installation contents in use, ticked for an installation work order; the opener takes the
// names (`name`) of the ticked rows. Its 新增 and 修改 need the installation content editor, which this client
// does not hold yet: they test their rights and open nothing.
class TForm_AA_Installcontent_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Installcontent_Select1(QWidget *owner = nullptr);
};
