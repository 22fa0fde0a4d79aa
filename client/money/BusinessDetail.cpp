/*
 * Turns the kind of an open item into the class name of the form that shows its source bill and
 * opens that form through the registry. ShowBusinessDetail asks businessDetailClass for the name
 * and either refuses with a message or passes on the bill id. BusinessDetailCall lets other areas
 * take the same path by registry name, with kind and id carried in the form parameters.
 */
#include "money/BusinessDetail.h"

#include "MessageBoxes.h"
#include "shell/FormRegistry.h"

#include <QDialog>

using namespace Qt::Literals::StringLiterals;

namespace {
// The forms that show a source bill only; every other one is an editor shown read-only.
bool isSourceViewer(const QString &className)
{
    return className == u"TForm_EX_Detail1"_s || className == u"TForm_IS_Detail1"_s
        || className == u"TForm_RP_Detail1"_s;
}

// What the registry makes of "ShowBusinessDetail": a modal call whose showing is the detail's.
class BusinessDetailCall : public QDialog
{
public:
    BusinessDetailCall(QWidget *owner, int kind, int id) : QDialog(owner), m_kind(kind), m_id(id) { }
    int exec() override
    {
        // The base exec() is not called, so this dialog itself stays hidden and its parent becomes
        // the owner of the real form. Rejected comes back whatever happened in the detail.
        ShowBusinessDetail(m_kind, m_id, parentWidget());
        return Rejected;
    }

private:
    int m_kind;
    int m_id;
};
} // namespace

// A kind outside the listed ones, such as 9 or 12, gives nullptr, so test the result before making
// a string of it.
const char16_t *businessDetailClass(int kind)
{
    if (kind == 0 || kind == 100)
        return u"TForm_AC_Charge_Edit1";
    if (kind == 1 || kind == 101)
        return u"TForm_PP_Purchase_Edit1";
    if (kind == 2 || kind == 102)
        return u"TForm_SS_Sale1_Edit1";
    if (kind == 3 || kind == 4 || kind == 22)
        return u"TForm_SS_Checkaccount_Edit1";
    if (kind == 5 || kind == 6 || kind == 105 || kind == 106)
        return u"TForm_EX_Detail1";
    if (kind == 7 || kind == 8 || kind == 109)
        return u"TForm_IS_Detail1";
    if (kind == 10 || kind == 11 || kind == 112)
        return u"TForm_RP_Detail1";
    if ((kind >= 13 && kind <= 20) || (kind >= 113 && kind <= 120))
        return u"TForm_AC_Rebate_Edit1";
    if (kind == 21)
        return u"TForm_ST_Wastemanage_Edit1";
    return nullptr;
}

void ShowBusinessDetail(int kind, int id, QWidget *owner)
{
    const char16_t *found = businessDetailClass(kind);
    if (!found) {
        MessageBoxes::information(owner, u"业务明细不存在！"_s);
        return;
    }
    const QString className = QString::fromUtf16(found);
    // Kind 5 opens TForm_EX_Detail1 with viewOnly 0, while kind 21 opens
    // TForm_ST_Wastemanage_Edit1 with viewOnly 1.
    FormRegistry::execForm(className, owner, { .billId = id, .viewOnly = isSourceViewer(className) ? 0 : 1 });
}

void registerBusinessDetail()
{
    FormRegistry::addParameterForm(
        u"ShowBusinessDetail"_s, [](QWidget *owner, const FormRegistry::FormParameters &parameters) -> QWidget * {
            return new BusinessDetailCall(owner, parameters.billKind, parameters.billId);
        });
}
