#pragma once

#include "Money.h"

#include <QStringList>
#include <QVariant>

class ListView;
class ModalAnswers;

// The steps the tests of the work-order bill editors share: a grid's columns and amounts, and the answers to the
// editors' pickers.
namespace WorkOrderEditorSteps {
QVariant money(const char16_t *text);
Money amountIn(const ListView *grid, int row, const QString &field);
int columnOf(const ListView *grid, const QString &field);
// Whether the operator may type into the column of a grid.
bool editable(const ListView *grid, const QString &field);
// Answers the next paged picker by ticking the rows of these codes and pressing 确定.
void tickCodes(ModalAnswers &answers, const QStringList &codes);
// Answers the next goods picker with one line of its first goods.
void pickFirstGoods(ModalAnswers &answers);
// Answers the next staff picker by ticking the staff of these names and pressing 确定.
void tickStaff(ModalAnswers &answers, const QStringList &names);
// Answers the next charge class picker with a class.
void chooseChargeClass(ModalAnswers &answers, int chargeClass);
}
