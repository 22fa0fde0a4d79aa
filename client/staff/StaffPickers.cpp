/*
 * Runs the pickers for the staff editor and turns what they return into rows keyed by the editor's
 * own field names. Four of them share pickedRows() and differ in the picker kind and the field
 * renaming; the rights groups come from a dialog of their own.
 */
#include "staff/StaffPickers.h"

#include "core/Picking.h"
#include "shell/Xt_authority.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The rows a picker of another area hands back, each with the fields renamed for the editor's list.
QList<QVariantMap> pickedRows(PickerKind kind, QWidget *owner, const QList<std::pair<QString, QString>> &renamed)
{
    QList<QVariantMap> rows;
    // A cancelled picker counts as an empty list, so the caller gets no rows and needs no separate
    // test.
    for (const QVariantMap &picked : pick(kind, owner).value_or(PickedRows())) {
        QVariantMap values;
        for (const auto &[from, to] : renamed)
            values.insert(to, picked.value(from));
        // Fields not named in the renaming are dropped: a store with storeid 3 and name "Main"
        // arrives as storeid 3 and by_store "Main".
        rows.append(values);
    }
    return rows;
}
}

QList<QVariantMap> pickRightsGroups(QWidget *owner)
{
    TForm_XT_Authority_Select1 picker(owner);
    picker.exec();
    QList<QVariantMap> rows;
    // The ticks are read while the dialog object still exists, and only after a confirmation.
    for (const auto &[id, name] : picker.Confirmed ? picker.Ticked() : QList<QPair<int, QString>>())
        rows.append({ { u"authorityid"_s, id }, { u"by_authority"_s, name } });
    return rows;
}

QList<QVariantMap> pickStores(QWidget *owner)
{
    return pickedRows(PickerKind::Stores, owner,
        { { u"storeid"_s, u"storeid"_s }, { u"name"_s, u"by_store"_s }, { u"by_typeflag1"_s, u"by_typeflag1"_s },
            { u"by_typeflag2"_s, u"by_typeflag2"_s } });
}

QList<QVariantMap> pickPriceNames(QWidget *owner)
{
    return pickedRows(PickerKind::PriceNames, owner, { { u"pricename"_s, u"pricename"_s } });
}

QList<QVariantMap> pickDepartments(QWidget *owner)
{
    return pickedRows(PickerKind::Departments, owner,
        { { u"departmentid"_s, u"departmentid"_s }, { u"name"_s, u"by_department"_s } });
}

QList<QVariantMap> pickBrands(QWidget *owner)
{
    return pickedRows(PickerKind::Brands, owner, { { u"brandid"_s, u"brandid"_s }, { u"name"_s, u"by_brand"_s } });
}
