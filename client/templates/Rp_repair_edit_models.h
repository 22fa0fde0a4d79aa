#pragma once

#include "templates/Rp_repair_edit_boxes.h"

#include <QString>

#include <utility>

class LookupListFrame;
class QWidget;

// The goods models that a work order's product names: the model list's conditions for a chosen brand and goods
// category, and the adding of a typed model to the goods catalogue.

// "brandid=b and goodstypeid=t", either alone, or nothing.
QString GoodsModelConditions(int brandId, int goodsTypeId);
// A typed model (quoted) among the goods of those conditions, in its name, spell code, 规格型号 and maker's number.
QString GoodsModelFilter(const QString &conditions, const QString &quoted);
// The model a goods row picked from the model list stands for: its 规格型号, or its name where it has none.
QString PickedGoodsModel(const LookupListFrame *frame);
// Adds the model to the goods catalogue under a code the server draws, with the brand and category when chosen; the
// new goods id, or 0 when it was not added (the reason shown).
int AddGoodsModel(QWidget *form, const QString &model, int brandId, int goodsTypeId);
// A goods category's time limit and performance points for repairs or for installations, as the boxes show them
// ("0" and "0" for none or the root).
std::pair<QString, QString> GoodsTypeDefaults(int goodsTypeId, WorkOrderKind kind);
