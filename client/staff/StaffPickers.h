#pragma once

#include <QList>
#include <QVariantMap>

class QWidget;

// The pickers the staff editor adds list rows from, one function each, so that a picker can be exchanged in one
// place. Each shows its picker modally and hands back the ticked rows after 确定 (none after 退出), each row with
// the fields of the editor's list: the key the row refers to and the names the list shows.

// 选择权限组: authorityid, by_authority.
QList<QVariantMap> pickRightsGroups(QWidget *owner);
// 选择仓库: storeid, by_store, by_typeflag1 (良品/废品), by_typeflag2 (公司库/员工库).
QList<QVariantMap> pickStores(QWidget *owner);
// 选择价格: pricename.
QList<QVariantMap> pickPriceNames(QWidget *owner);
// 选择部门: departmentid, by_department.
QList<QVariantMap> pickDepartments(QWidget *owner);
// 选择产品品牌: brandid, by_brand.
QList<QVariantMap> pickBrands(QWidget *owner);
