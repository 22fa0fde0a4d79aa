/*
 * Connects the base-data forms to the rest of the client by two routes. Menu commands find a form
 * by the class name registered here, while other areas ask for a picker by its PickerKind and
 * never include these headers. Each picker function builds its dialog on the stack, so the dialog
 * is gone once the picked rows are returned.
 */
#include "basedata/BaseDataForms.h"

#include "basedata/Aa_department.h"
#include "basedata/Aa_department_select1.h"
#include "basedata/Aa_dispatchgrade.h"
#include "basedata/Aa_installmode.h"
#include "basedata/Aa_repairmode.h"
#include "basedata/Aa_service.h"
#include "basedata/Aa_service_select1.h"
#include "basedata/Aa_source.h"
#include "basedata/Aa_visitcontent.h"
#include "basedata/Aa_visittitle.h"
#include "core/Picking.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

using FormRegistry::addFormOnce;

namespace {
std::optional<PickedRows> pickServices(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Service_Select1 picker(owner);
    return picker.pickRows();
}

// Departments come back through pickTicked(), services through pickRows(); both ignore the picker
// options.
std::optional<PickedRows> pickDepartments(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Department_Select1 picker(owner);
    return picker.pickTicked();
}
}

void installBaseDataPickers()
{
    setPicker(PickerKind::Services, &pickServices);
    setPicker(PickerKind::Departments, &pickDepartments);
}

void registerBaseDataForms()
{
    installBaseDataPickers();
    registerBaseDataGridDefaults();
    // The text is the lookup key, so it has to match the name the menu uses exactly.
    addFormOnce<TForm_AA_Department>(u"TForm_AA_Department"_s);
    addFormOnce<TForm_AA_DispatchGrade>(u"TForm_AA_DispatchGrade"_s);
    addFormOnce<TForm_AA_Installmode>(u"TForm_AA_Installmode"_s);
    addFormOnce<TForm_AA_Repairmode>(u"TForm_AA_Repairmode"_s);
    addFormOnce<TForm_AA_Source>(u"TForm_AA_Source"_s);
    addFormOnce<TForm_AA_Visittitle>(u"TForm_AA_Visittitle"_s);
    addFormOnce<TForm_AA_Visitcontent>(u"TForm_AA_Visitcontent"_s);
    addFormOnce<TForm_AA_Service>(u"TForm_AA_Service"_s);
    addFormOnce<TForm_AA_Service_Select1>(u"TForm_AA_Service_Select1"_s);
}
