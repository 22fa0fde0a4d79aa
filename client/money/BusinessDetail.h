#pragma once

class QWidget;

// Shows the source bill of an open item read-only in its own form: `kind` is the item's chargetype (a line's
// by_referchargetype), `id` its referbillid. A kind no form shows is answered with "业务明细不存在！". Other areas
// reach it through the registry: FormRegistry::execForm(u"ShowBusinessDetail"_s, owner, { .billId = id,
// .billKind = kind }).
void ShowBusinessDetail(int kind, int id, QWidget *owner = nullptr);

// The class of the form that shows a source bill of `kind`; empty for a kind without one.
const char16_t *businessDetailClass(int kind);

// Joins ShowBusinessDetail to the registry under its own name.
void registerBusinessDetail();
