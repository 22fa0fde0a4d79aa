/*
 * Offers the faults with tick boxes, using the declaration and the editor of the fault catalogue,
 * so that both work on the same records under the same rights row; only the names, the column
 * layout and the ticks differ.
 */
#include "repair/Aa_trouble_select1.h"

#include "repair/Aa_trouble.h"
#include "repair/Aa_trouble_edit1.h"

#include "kit/ListView.h"

#include <QAbstractItemView>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Trouble_Select1::TForm_AA_Trouble_Select1(QWidget *owner)
    : PagedPicker(faultCatalogue(u"Form_AA_Trouble_Select1"_s, u"选择故障与维修措施"_s, true), owner)
{
    // A double click does nothing here: only 确定 hands the ticks back.
    disconnect(ListView1, &QAbstractItemView::doubleClicked, this, nullptr);
}

QDialog *TForm_AA_Trouble_Select1::makeEditor(int mode, const CategoryNode &category)
{
    return onThisList(new TForm_AA_Trouble_Edit1(this), mode, category);
}
