/*
 * Shows the service items in a paged picker titled 选择项目 and passes the service editor it makes
 * through onThisList() with the requested mode and category.
 */
#include "basedata/Aa_service_select1.h"

#include "basedata/Aa_service.h"
#include "basedata/Aa_service_edit1.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Service_Select1::TForm_AA_Service_Select1(QWidget *owner)
    : PagedPicker(serviceItems(u"Form_AA_Service_Select1"_s, u"选择项目"_s), owner)
{
}

QDialog *TForm_AA_Service_Select1::makeEditor(int mode, const CategoryNode &category)
{
    return onThisList(new TForm_AA_Service_Edit1(this), mode, category);
}
