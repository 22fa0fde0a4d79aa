/*
 * Edits one mileage band, with the manufacturer looked up through a LookupHost tied to the
 * providerid box. A choice in the lookup list sets id and name together, and checkRecord insists
 * on both before the general checks run.
 */
#include "partners/Aa_roadsubsidy_edit1.h"

#include "core/Aa_two_select1.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"

#include <QComboBox>

using namespace Qt::Literals::StringLiterals;

namespace {
// Used for the base condition and again in the search by typed text, so both offer the same
// manufacturers.
const QString manufacturersInUse = u"useflag=0 and provider=1"_s;
}

TForm_AA_RoadSubsidy_Edit1::TForm_AA_RoadSubsidy_Edit1(const DictionaryDeclaration &declaration, QWidget *owner)
    : RecordEditor(declaration, owner), m_providerHost(new LookupHost(new TForm_AA_Two_Select1(this), this))
{
    m_providerHost->addTarget({ .combo = static_cast<LookupComboBox *>(choice(u"providerid"_s)),
        .table = u"aa_company"_s,
        .keyField = u"companyid"_s,
        .baseCondition = manufacturersInUse,
        .orderBy = u"companyid asc"_s,
        .filter =
            [](const QString &t) {
                return u"(name like '%"_s + t + u"%' or tablecode like '%"_s + t + u"%' or namecode like '%"_s + t
                    + u"%') and ("_s + manufacturersInUse + u")"_s;
            },
        .chosen =
            [this](LookupListFrame *frame) {
                // The id is what gets saved and the name is what the box shows; setting them in
                // one call keeps them from drifting apart.
                setLookup(u"providerid"_s, frame->currentValue(u"companyid"_s).toInt(),
                    frame->currentValue(u"name"_s).toString());
            },
        .emptyMessage = u"该厂商名称不存在，请重新选择！"_s });
}

bool TForm_AA_RoadSubsidy_Edit1::checkRecord(int mode)
{
    // A typed name that names no manufacturer is emptied on leaving the box: it counts as none.
    if (choice(u"providerid"_s)->currentText().isEmpty() || lookupId(u"providerid"_s) == 0) {
        InfoBox(u"厂商名称不能为空！"_s);
        choice(u"providerid"_s)->setFocus();
        return false;
    }
    return RecordEditor::checkRecord(mode);
}

// Bands are never refused as duplicates.
QString TForm_AA_RoadSubsidy_Edit1::duplicateCondition(const QVariantMap &) const
{
    // The condition is false for every row, so a search for duplicates with it finds nothing, and
    // one manufacturer can have as many bands as needed.
    return u"1=2"_s;
}
