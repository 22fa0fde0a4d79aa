/*
 * Turns the shared tick-box store picker into one that returns a single store. The constructor
 * drops the ticks and reroutes 确定 and the double click to ChooseSelected, which fills StoreId,
 * StoreName and Chosen. StoreKind narrows the list through loadCondition and has to be set before
 * showing.
 */
#include "stores/Aa_store_select2.h"

#include "kit/ListView.h"
#include "stores/Aa_store_select1.h"

#include <QShowEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Store_Select2::TForm_AA_Store_Select2(QWidget *owner)
    : CheckListPicker(storePickerDeclaration(u"Form_AA_Store_Select2"_s, u"双击选择仓库"_s), owner)
{
    ListView1->setTickable(false);
    // Removes the clicked connections to this object, so it has to come before the new connect,
    // which it would otherwise remove as well.
    disconnect(ToolButton1, &QToolButton::clicked, this, nullptr);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Store_Select2::ChooseSelected);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_AA_Store_Select2::ChooseSelected);
}

QString TForm_AA_Store_Select2::loadCondition() const
{
    return StoreKind == 1 ? SearchCondition + u" and typeflag1=1"_s : SearchCondition;
}

void TForm_AA_Store_Select2::showEvent(QShowEvent *event)
{
    // Set ahead of the base class's handling so that it finds the condition in place. A
    // spontaneous show leaves the current search alone.
    if (!event->spontaneous())
        SearchCondition = u"useflag=0"_s;
    CheckListPicker::showEvent(event);
}

void TForm_AA_Store_Select2::ChooseSelected()
{
    const int row = ListView1->currentSourceRow();
    Chosen = row >= 0 ? 1 : 0;
    // Without a selected row StoreName and StoreId keep their former values, so callers go by
    // Chosen.
    if (row >= 0) {
        StoreName = ListView1->rows()->value(row, u"name"_s).toString();
        StoreId = ListView1->rows()->value(row, u"storeid"_s).toInt();
    }
    accept();
}
