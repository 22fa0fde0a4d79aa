/*
 * Builds the partner cell of a bill head and writes accounts and partners into the form's
 * WorkOrderLookup, where an id of 0 means that nothing is chosen.
 */
#include "money/MoneyHead.h"

#include "MessageBoxes.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "core/Picking.h"
#include "templates/BillEntryForm.h"
#include "templates/WorkOrderLookup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

QWidget *partnerCell(QWidget *panel, LookupComboBox *box, QToolButton *picker)
{
    auto *cell = new QWidget(panel);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(picker);
    return cell;
}

void takeMethodAccount(WorkOrderLookup *lookups, int accountId)
{
    // Id 0 skips the query. No result and no row are treated alike: both empty the box, so the
    // account of the previous way cannot remain.
    const std::optional<DataSet> account = accountId == 0
        ? std::nullopt
        : QueryTable(
            0, u"aa_chargeaccount"_s, u"name"_s, u"name asc"_s, 1, u"chargeaccountid="_s + QString::number(accountId));
    const bool found = account && account->rowCount() > 0;
    lookups->set(HeadLookup::ChargeAccount, found ? accountId : 0, found ? headText(*account, u"name"_s) : QString());
}

void offerNewPartner(QWidget *form, WorkOrderLookup *lookups)
{
    if (lookups->id(HeadLookup::Partner) != 0)
        return;
    const QString typed = lookups->box(HeadLookup::Partner)->currentText();
    // A click into the list also takes the focus from the box, and a question at that moment would
    // interrupt the choice.
    const bool intoList = lookups->twoColumns()->isAncestorOf(QApplication::focusWidget());
    if (typed.isEmpty() || intoList || !MessageBoxes::question(form, u"往来单位资料不存在，是否新增？"_s))
        return;
    const std::optional<PickedRows> added = pick(PickerKind::NewCustomer, form, { .typed = typed });
    // Without an added row the box stays as it was; of several rows only the first counts.
    if (added && !added->isEmpty())
        lookups->set(HeadLookup::Partner, added->constFirst().value(u"companyid"_s).toInt(),
            added->constFirst().value(u"name"_s).toString());
}
