/*
 * Fills a one-column list through the base class's fetch and fits that column to the frame's
 * width.
 */
#include "core/Aa_one_select1.h"

#include <QTableView>

using namespace Qt::Literals::StringLiterals;

TForm_AA_One_Select1::TForm_AA_One_Select1(QWidget *parent) : LookupListFrame(parent)
{
    setObjectName(u"Form_AA_One_Select11"_s);
    DataSource1->setColumns({ u"name"_s });
    DBGridEh1->setColumnWidth(0, 80);
}

void TForm_AA_One_Select1::LoadData(
    const QString &table, const QString &keyField, const QString &fields, const QString &orderBy, const QString &where)
{
    Q_UNUSED(keyField)
    TableName = table;
    const int width = this->width() - 19;
    fetch(table, fields, orderBy, where);
    // A width of exactly 64 is replaced: a frame 83 wide gives 83 - 19 = 64, set as 63.
    DBGridEh1->setColumnWidth(0, width == 64 ? 63 : width);
}
