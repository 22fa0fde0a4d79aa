/*
 * Declares the dictionary of mileage subsidies per manufacturer: the list's columns, the editor's
 * boxes and the columns saved. The list and the record are read from a view that supplies the
 * manufacturer's name as by_provider, while aa_roadsubsidy is the table itself and holds only
 * providerid. The list form hands this declaration to the editor it creates.
 */
#include "partners/Aa_roadsubsidy.h"

#include "partners/Aa_roadsubsidy_edit1.h"

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

namespace {
// A mileage or amount: a text that is no number of zero or more becomes 0.
EditorField amount(const QString &name, const QString &label, const QString &field)
{
    return { name, label, field, Kind::Number };
}
} // namespace

DictionaryDeclaration roadSubsidyDictionary()
{
    // One list serves insert and update, so a new box becomes part of both with a single entry.
    const QStringList columns { u"providerid"_s, u"startroad"_s, u"endroad"_s, u"subsidyamt"_s, u"dispatchamt"_s };
    EditorField provider { u"BoxProvider"_s, u"厂商名称"_s, u"providerid"_s, Kind::Lookup };
    // The box keeps the id in providerid and takes the text it shows from by_provider, which is
    // not among the saved columns.
    provider.nameField = u"by_provider"_s;
    return { .listName = u"Form_AA_RoadSubsidy"_s,
        .editorName = u"Form_AA_RoadSubsidy_Edit1"_s,
        .listCaption = u"厂商里程补贴"_s,
        .editorCaption = u"补贴资料"_s,
        .table = u"aa_roadsubsidy"_s,
        .orderBy = u"providerid asc"_s,
        .rightsRow = u"01011"_s,
        .layout
        = RowLayout({ { u"厂商名称"_s, u"by_provider"_s, 150 }, { u"起始里程"_s, u"startroad"_s, 65, Column::Number },
                        { u"截止里程"_s, u"endroad"_s, 65, Column::Number },
                        { u"补贴金额"_s, u"subsidyamt"_s, 65, Column::Number },
                        { u"提成金额"_s, u"dispatchamt"_s, 65, Column::Number } },
            u"roadsubsidyid"_s, { u"providerid"_s }),
        .fields = { provider, amount(u"Edit1"_s, u"起始里程"_s, u"startroad"_s),
            amount(u"Edit2"_s, u"截止里程"_s, u"endroad"_s), amount(u"Edit3"_s, u"补贴金额"_s, u"subsidyamt"_s),
            amount(u"Edit4"_s, u"提成金额"_s, u"dispatchamt"_s) },
        .insertColumns = columns,
        .updateColumns = columns,
        .recordView = u"v_aa_roadsubsidylist"_s,
        .listFrom = u"v_aa_roadsubsidylist"_s,
        .emptyName = u"厂商名称不能为空！"_s,
        .listMinimum = { 520, 500 } };
}

RecordEditor *TForm_AA_RoadSubsidy::makeEditor()
{
    // The editor is built from the list's own declaration, so both forms keep to the same fields;
    // the list becomes its owner.
    return new TForm_AA_RoadSubsidy_Edit1(declaration(), this);
}
