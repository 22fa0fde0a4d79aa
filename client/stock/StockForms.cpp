/*
 * Registers the stock area's forms with FormRegistry, so that other code can open them by class
 * name without including their headers. Grid defaults and pickers are set up in the same pass.
 * Entry forms and lists go in through addFormOnce, while editors go through addEditor, whose
 * factory also passes on the bill id and the read-only flag. registerStockForms is the one entry
 * point and has to run before a form is opened by name.
 */
#include "stock/StockForms.h"

#include "shell/FormRegistry.h"
#include "stock/St_adjust.h"
#include "stock/St_adjust_query1.h"
#include "stock/St_allot.h"
#include "stock/St_bal.h"
#include "stock/St_draw.h"
#include "stock/St_draw_query1.h"
#include "stock/St_inout.h"
#include "stock/St_inout_query1.h"
#include "stock/St_inout_select1.h"
#include "stock/St_partstock.h"
#include "stock/St_shortstock.h"
#include "stock/St_shortstock_query1.h"
#include "stock/St_shortstock_select1.h"
#include "stock/St_sn.h"
#include "stock/St_sn_query1.h"
#include "stock/St_sn_select1.h"
#include "stock/St_sn_state1.h"
#include "stock/St_storebill_query1.h"
#include "stock/St_totalstock.h"
#include "stock/St_wastemanage.h"
#include "stock/St_wastemanage_query1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The stock reports of other areas show a bill in its editor, read-only or not, by class name.
template<class Editor> void addEditor(const QString &className)
{
    // A name that is already registered keeps its first factory, so calling this again for the
    // same class changes nothing.
    if (FormRegistry::hasForm(className))
        return;
    // Editor must be constructible from an owner widget and have BillId and ViewOnly members. Both
    // are set before the editor is returned, so they are in place before the caller can show it.
    FormRegistry::addParameterForm(className, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
        auto *editor = new Editor(owner);
        editor->BillId = parameters.billId;
        editor->ViewOnly = parameters.viewOnly;
        return editor;
    });
}
} // namespace

void registerStockForms()
{
    // These calls supply the default column layouts, which a grid needs when it loads its columns.
    // They come before the forms are registered, so no form can be opened by name ahead of its
    // defaults.
    registerStockGridDefaults();
    registerDrawGridDefaults();
    registerAdjustGridDefaults();
    registerShortageGridDefaults();
    registerStockViewGridDefaults();
    registerSerialGridDefaults();
    installInoutLinePicker();
    installSerialNumberPicker();
    // The text is the key that callers look up, and the compiler does not compare it with the
    // template argument. When a class is renamed, its text and the places that use it have to
    // change together.
    FormRegistry::addFormOnce<TForm_ST_Inout>(u"TForm_ST_Inout"_s);
    FormRegistry::addFormOnce<TForm_ST_Inout_Query1>(u"TForm_ST_Inout_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Allot>(u"TForm_ST_Allot"_s);
    FormRegistry::addFormOnce<TForm_ST_Bal>(u"TForm_ST_Bal"_s);
    FormRegistry::addFormOnce<TForm_ST_Allot_Query1>(u"TForm_ST_Allot_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Bal_Query1>(u"TForm_ST_Bal_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Draw>(u"TForm_ST_Draw"_s);
    FormRegistry::addFormOnce<TForm_ST_Draw_Query1>(u"TForm_ST_Draw_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Wastemanage>(u"TForm_ST_Wastemanage"_s);
    FormRegistry::addFormOnce<TForm_ST_Wastemanage_Query1>(u"TForm_ST_Wastemanage_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_TotalStock>(u"TForm_ST_TotalStock"_s);
    FormRegistry::addFormOnce<TForm_ST_PartStock>(u"TForm_ST_PartStock"_s);
    // Editors take parameters because they are opened on one stored bill. StockDetailList, for
    // example, passes billId and viewOnly = 1 to execForm. A query list may also build its editor
    // directly, as the write-off list does, and then this entry plays no part.
    addEditor<TForm_ST_Inout_Edit1>(u"TForm_ST_Inout_Edit1"_s);
    addEditor<TForm_ST_Allot_Edit1>(u"TForm_ST_Allot_Edit1"_s);
    addEditor<TForm_ST_Bal_Edit1>(u"TForm_ST_Bal_Edit1"_s);
    addEditor<TForm_ST_Draw_Edit1>(u"TForm_ST_Draw_Edit1"_s);
    addEditor<TForm_ST_Wastemanage_Edit1>(u"TForm_ST_Wastemanage_Edit1"_s);
    FormRegistry::addFormOnce<TForm_ST_Adjust>(u"TForm_ST_Adjust"_s);
    FormRegistry::addFormOnce<TForm_ST_Adjust_Query1>(u"TForm_ST_Adjust_Query1"_s);
    addEditor<TForm_ST_Adjust_Edit1>(u"TForm_ST_Adjust_Edit1"_s);
    FormRegistry::addFormOnce<TForm_ST_Shortstock>(u"TForm_ST_Shortstock"_s);
    FormRegistry::addFormOnce<TForm_ST_Shortstock_Query1>(u"TForm_ST_Shortstock_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Shortstock_Select1>(u"TForm_ST_Shortstock_Select1"_s);
    addEditor<TForm_ST_Shortstock_Edit1>(u"TForm_ST_Shortstock_Edit1"_s);
    // Connects the shortage-line picker to its kind, so code that asks for
    // PickerKind::ShortageLines needs no link to the shortage forms.
    setPicker(PickerKind::ShortageLines, &pickShortageLines);
    FormRegistry::addFormOnce<TForm_ST_SN>(u"TForm_ST_SN"_s);
    FormRegistry::addFormOnce<TForm_ST_SN_Query1>(u"TForm_ST_SN_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_SN_State1>(u"TForm_ST_SN_State1"_s);
    addEditor<TForm_ST_SN_Edit1>(u"TForm_ST_SN_Edit1"_s);
}
