#include "stock/StockForms.h"

#include "shell/FormRegistry.h"
#include "stock/St_draw.h"
#include "stock/St_draw_query1.h"
#include "stock/St_inout.h"
#include "stock/St_inout_query1.h"
#include "stock/St_wastemanage.h"
#include "stock/St_wastemanage_query1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Joins an editor that other areas open by class name with a bill, read-only or not.
template<typename Editor> void addEditorOnce(const QString &className)
{
    if (FormRegistry::hasForm(className))
        return;
    FormRegistry::addParameterForm(className, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
        auto *editor = new Editor(owner);
        editor->BillId = parameters.billId;
        editor->ViewOnly = parameters.viewOnly;
        return editor;
    });
}
}

void registerStockForms()
{
    registerStockGridDefaults();
    registerDrawGridDefaults();
    FormRegistry::addFormOnce<TForm_ST_Draw>(u"TForm_ST_Draw"_s);
    FormRegistry::addFormOnce<TForm_ST_Draw_Query1>(u"TForm_ST_Draw_Query1"_s);
    FormRegistry::addFormOnce<TForm_ST_Wastemanage>(u"TForm_ST_Wastemanage"_s);
    FormRegistry::addFormOnce<TForm_ST_Wastemanage_Query1>(u"TForm_ST_Wastemanage_Query1"_s);
    addEditorOnce<TForm_ST_Draw_Edit1>(u"TForm_ST_Draw_Edit1"_s);
    addEditorOnce<TForm_ST_Wastemanage_Edit1>(u"TForm_ST_Wastemanage_Edit1"_s);
    FormRegistry::addFormOnce<TForm_ST_Inout>(u"TForm_ST_Inout"_s);
    FormRegistry::addFormOnce<TForm_ST_Inout_Query1>(u"TForm_ST_Inout_Query1"_s);
    // The stock reports of other areas show a bill in its editor, read-only, by class name.
    if (!FormRegistry::hasForm(u"TForm_ST_Inout_Edit1"_s)) {
        FormRegistry::addParameterForm(
            u"TForm_ST_Inout_Edit1"_s, [](QWidget *owner, const FormRegistry::FormParameters &parameters) {
                auto *editor = new TForm_ST_Inout_Edit1(owner);
                editor->BillId = parameters.billId;
                editor->ViewOnly = parameters.viewOnly;
                return editor;
            });
    }
}
