#pragma once

// Head parts that the money bill forms share: the partner box with its "..." button, the account a settlement way
// brings, and the quick add of a partner typed into the partner box.

class LookupComboBox;
class QToolButton;
class QWidget;
class WorkOrderLookup;

// The partner box and its "..." button side by side, as one cell of a head grid on `panel`.
QWidget *partnerCell(QWidget *panel, LookupComboBox *box, QToolButton *picker);

// A settlement way chosen: its account (`accountId`, 0 for none) into the account box, or the box emptied when the
// way has none or it is no longer there.
void takeMethodAccount(WorkOrderLookup *lookups, int accountId);

// Leaving the partner box without a chosen partner: a typed name is offered for adding as a customer
// ("往来单位资料不存在， 是否新增？"), unless the operator is clicking a row of the list; an added partner is chosen.
void offerNewPartner(QWidget *form, WorkOrderLookup *lookups);
