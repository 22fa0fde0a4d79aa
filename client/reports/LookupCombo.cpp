/*
 * Ties an editable combo box, a two-column list frame and a lookup host into one partner picker.
 * The constructor registers the box as target 0 of the host, and the picked id is read back from
 * that target. When editing ends, text without a pick behind it is cleared.
 */
#include "reports/LookupCombo.h"

#include "core/Aa_two_select1.h"
#include "core/LookupHost.h"

#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

LookupCombo::LookupCombo(QWidget *parent, QWidget *frameHost, const QString &boxName, const QString &accessibleName,
    const QString &role, const QString &emptyMessage)
    : QObject(parent),
      m_box(new LookupComboBox(parent)),
      m_frame(new TForm_AA_Two_Select1(frameHost)),
      m_host(new LookupHost(m_frame, this))
{
    m_box->setObjectName(boxName);
    m_box->setAccessibleName(accessibleName);
    m_box->setEditable(true);
    // Qt's own completer would complete from the box's items and compete with the lookup frame.
    m_box->setCompleter(nullptr);
    m_frame->setObjectName(u"Form_AA_Two_Select11"_s);
    m_frame->DBGridEh1->setAccessibleName(accessibleName + u"列表"_s);
    // The role is a flag column, so "provider" gives provider=1.
    const QString roleTest = role + u"=1"_s;
    m_host->addTarget({ .combo = m_box,
        .table = u"v_aa_company"_s,
        .keyField = u"companyid"_s,
        .baseCondition = roleTest,
        .fields = u"top 10 *"_s,
        .orderBy = u"tablecode asc"_s,
        .filter = [role](const QString &quoted) { return PartnerFilter(quoted, role); },
        .chosen = {},
        .emptyMessage = emptyMessage,
        .widthFactor = 2,
        .moveOn =
            [this] {
                if (m_next)
                    m_next->setFocus();
            } });
    connect(m_box->lineEdit(), &QLineEdit::editingFinished, this, &LookupCombo::leave);
}

int LookupCombo::PickedCompanyId() const
{
    return m_host->target(0).chosenId;
}

void LookupCombo::setNext(QWidget *next)
{
    m_next = next;
}

// A typed text that was never picked does not survive leaving the box.
void LookupCombo::leave()
{
    // While the list is visible a pick may still follow, so the text stays.
    if (PickedCompanyId() == 0 && !m_frame->isVisible())
        m_box->lineEdit()->clear();
}
