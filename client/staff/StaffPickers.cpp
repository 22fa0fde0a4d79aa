#include "staff/StaffPickers.h"

#include "basedata/Aa_department_select1.h"
#include "core/ClientSession.h"
#include "kit/ListView.h"
#include "partners/Aa_brand.h"
#include "shell/Xt_authority.h"
#include "templates/CheckListPicker.h"

#include <QLineEdit>
#include <QToolButton>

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
    CheckListPicker picker(
        { .objectName = u"Form_AA_Store_Select1"_s,
            .caption = u"选择仓库"_s,
            .table = u"aa_store"_s,
            .fields = u"name,typeflag1,typeflag2,storeid"_s,
            .layout
            = RowLayout({ { u"属性1"_s, u"typeflag1"_s, 60, RowColumn::Kind::Coded, { u"良品"_s, u"废品"_s } },
                            { u"属性2"_s, u"typeflag2"_s, 60, RowColumn::Kind::Coded, { u"公司库"_s, u"员工库"_s } },
                            { u"仓库"_s, u"name"_s, 150 } },
                u"storeid"_s),
            .hint = u"请勾选您要选择的仓库"_s },
        owner);
    return tickedRows(picker,
        { { u"storeid"_s, u"storeid"_s }, { u"name"_s, u"by_store"_s },
            { RowLayout::markField(u"typeflag1"_s), u"by_typeflag1"_s },
            { RowLayout::markField(u"typeflag2"_s), u"by_typeflag2"_s } });
}

QList<QVariantMap> pickPriceNames(QWidget *owner)
{
    // The price names are fixed: the picker lists them without asking the server.
    class PricePicker : public CheckListPicker
    {
    public:
        explicit PricePicker(QWidget *owner)
            : CheckListPicker({ .objectName = u"Form_AA_Price_Select1"_s,
                                  .caption = u"选择价格"_s,
                                  .layout = RowLayout({ { u"价格名称"_s, u"pricename"_s, 200 } }, {}),
                                  .hint = u"请勾选您要选择的价格"_s },
                owner)
        {
            DataSet names({ { u"pricename"_s, DataSet::FieldType::Text } });
            for (const QString &name : PriceNames)
                names.appendRow({ name });
            ListView1->setRows(names);
            Edit3->setEnabled(false);
            SpeedButton3->setEnabled(false);
        }

    protected:
        void showEvent(QShowEvent *event) override { QDialog::showEvent(event); }
    } picker(owner);
    return tickedRows(picker, { { u"pricename"_s, u"pricename"_s } });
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
