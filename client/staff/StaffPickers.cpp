#include "staff/StaffPickers.h"

#include "basedata/Aa_department_select1.h"
#include "kit/ListView.h"
#include "partners/Aa_brand.h"
#include "shell/Xt_authority.h"
#include "stores/Aa_price_select1.h"
#include "stores/Aa_store_select1.h"
#include "templates/CheckListPicker.h"


using namespace Qt::Literals::StringLiterals;

namespace {
// The ticked rows of a confirmed check list, each as the list row's fields renamed for the editor's list.
QList<QVariantMap> tickedRows(CheckListPicker &picker, const QList<std::pair<QString, QString>> &renamed)
{
    picker.exec();
    QList<QVariantMap> rows;
    const DataSetModel *model = picker.ListView1->rows();
    for (int row = 0; picker.Chosen == 1 && row < picker.ListView1->count(); ++row) {
        if (!picker.ListView1->ticked(row))
            continue;
        QVariantMap values;
        for (const auto &[from, to] : renamed)
            values.insert(to, model->value(picker.ListView1->sourceRow(row), from));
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
    for (const auto &[id, name] : picker.Confirmed ? picker.Ticked() : QList<QPair<int, QString>>())
        rows.append({ { u"authorityid"_s, id }, { u"by_authority"_s, name } });
    return rows;
}

QList<QVariantMap> pickStores(QWidget *owner)
{
    TForm_AA_Store_Select1 picker(owner);
    picker.exec();
    QList<QVariantMap> rows;
    for (const QVariantMap &store : picker.Chosen == 1 ? picker.tickedStores() : QList<QVariantMap>())
        rows.append({ { u"storeid"_s, store.value(u"storeid"_s) }, { u"by_store"_s, store.value(u"name"_s) },
            { u"by_typeflag1"_s, store.value(u"by_typeflag1"_s) },
            { u"by_typeflag2"_s, store.value(u"by_typeflag2"_s) } });
    return rows;
}

QList<QVariantMap> pickPriceNames(QWidget *owner)
{
    TForm_AA_Price_Select1 picker(owner);
    picker.exec();
    QList<QVariantMap> rows;
    for (const QString &name : picker.Chosen == 1 ? picker.tickedNames() : QStringList())
        rows.append({ { u"pricename"_s, name } });
    return rows;
}

QList<QVariantMap> pickDepartments(QWidget *owner)
{
    TForm_AA_Department_Select1 picker(owner);
    return tickedRows(picker, { { u"departmentid"_s, u"departmentid"_s }, { u"name"_s, u"by_department"_s } });
}

QList<QVariantMap> pickBrands(QWidget *owner)
{
    TForm_AA_Brand_Select1 picker(owner);
    return tickedRows(picker, { { u"brandid"_s, u"brandid"_s }, { u"name"_s, u"by_brand"_s } });
}
