/*
 * Fills a two-column list from a table, choosing the columns and their widths by table and by
 * filter text.
 */
#include "core/Aa_two_select1.h"

#include <QTableView>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Two_Select1::TForm_AA_Two_Select1(QWidget *parent) : LookupListFrame(parent)
{
    setObjectName(u"Form_AA_Two_Select11"_s);
}

void TForm_AA_Two_Select1::LoadData(
    const QString &table, const QString &keyField, const QString &fields, const QString &orderBy, const QString &where)
{
    Q_UNUSED(keyField)
    TableName = table;
    DataSource1->setColumns({});
    // Manufacturers, shops, logistics companies and their settlement flags are listed by code; customers by
    // name and address.
    static const QStringList partnerFlags { u"provider=1"_s, u"shop=1"_s, u"express=1"_s, u"echargeflag1=1"_s,
        u"ichargeflag1=1"_s, u"ichargeflag2=1"_s, u"rchargeflag1=1"_s, u"rchargeflag2=1"_s };
    bool customers = false;
    if (table == u"v_aa_company"_s) {
        // The filter text decides: one with shop=1 lists by code, one that names none of the
        // flags, even an empty one, lists customers.
        customers = std::none_of(
            partnerFlags.cbegin(), partnerFlags.cend(), [&where](const QString &flag) { return where.contains(flag); });
    }
    QList<int> widths;
    if (customers) {
        DataSource1->setColumns({ u"name"_s, u"adr"_s });
        widths = { 100, 400 };
    } else {
        DataSource1->setColumns({ u"tablecode"_s, u"name"_s });
        // Splits the frame's width less 19 one to two: at 319 wide w is 100, so the columns get
        // 100 and 200. A column of exactly 64 is made 63.
        const int w = (width() - 19) / 3;
        widths = { w == 64 ? 63 : w, 2 * w == 64 ? 63 : 2 * w };
    }
    fetch(table, fields, orderBy, where);
    for (int column = 0; column < widths.size(); ++column)
        DBGridEh1->setColumnWidth(column, widths.at(column));
}
