/*
 * Runs three modal forms from the stack with the active window as parent: inputs are set before
 * exec(), and results are read once it has returned.
 */
#include "core/SharedForms.h"

#include "core/Aa_adr_select1.h"
#include "core/Aa_operatorlog.h"
#include "core/SharedFunctions.h"
#include "core/Xt_gridconfig.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

void SelectAddress(QLineEdit *edit)
{
    if (!edit)
        return;
    TForm_AA_Adr_Select1 picker(QApplication::activeWindow());
    picker.exec();
    if (!picker.Chosen)
        return;
    edit->setText(picker.AddressText);
    edit->setFocus();
    edit->setCursorPosition(int(edit->text().size()));
}

void ShowOperatorLog(int billId, int logKind)
{
    TForm_AA_OperatorLog log(QApplication::activeWindow());
    log.BillId = billId;
    log.LogKind = logKind;
    log.exec();
}

bool ConfigGridColumns(const QString &gridName)
{
    if (IsRestricted(u"2400402"_s)) {
        InfoBox(RestrictionText(u"表格列配置"_s));
        return false;
    }
    TForm_XT_GridConfig editor(QApplication::activeWindow());
    // Must be set before exec(): the editor reads its layouts by this name when it is first shown.
    editor.GridName = gridName;
    editor.exec();
    return editor.Saved;
}
