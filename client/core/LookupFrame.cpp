/*
 * Builds the bordered drop-down grid that lookup frames derive from and keeps its rows and current
 * row. A load goes through fetch, which asks the server for a query, collects the resulting rows
 * from the provider and hands them to the model DataSource1, which the grid displays. The current
 * row lives in the grid's own selection, so reading it, moving it and picking a field value all
 * start from there. Each resize lays the black lines and the grid out again.
 */
#include "core/LookupFrame.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QResizeEvent>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

QFrame *LookupBorderLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    return line;
}

// The content is inset by one pixel on each side so that it does not cover the lines. A frame of
// 180 by 100 gets its bottom line at y 99, its right line at x 179 and a content of 178 by 98 at
// (1, 1).
void PlaceLookupBorder(QWidget *frame, QFrame *bottom, QFrame *top, QFrame *right, QFrame *left, QWidget *content)
{
    const int w = frame->width();
    const int h = frame->height();
    bottom->setGeometry(0, h - 1, w, 1);
    top->setGeometry(0, 0, w, 1);
    right->setGeometry(w - 1, 0, 1, h);
    left->setGeometry(0, 0, 1, h);
    content->setGeometry(1, 1, w - 2, h - 2);
}

LookupListFrame::LookupListFrame(QWidget *parent)
    : QFrame(parent),
      Shape1(LookupBorderLine(this, "Shape1")),
      Shape2(LookupBorderLine(this, "Shape2")),
      Shape3(LookupBorderLine(this, "Shape3")),
      Shape4(LookupBorderLine(this, "Shape4")),
      DBGridEh1(new QTableView(this)),
      DataSource1(new DataSetModel(this))
{
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPixelSize(12);
    setFont(tahoma);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setFrameShape(QFrame::NoFrame);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setShowGrid(true);
    DBGridEh1->horizontalHeader()->hide();
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->verticalHeader()->setDefaultSectionSize(18);
    DBGridEh1->setModel(DataSource1);
    QPalette palette = DBGridEh1->palette();
    // Both colour groups get the same highlight, so the current row keeps its look when the window
    // is not the active one.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    DBGridEh1->setPalette(palette);
    resize(180, 100);
    hide();
}

int LookupListFrame::currentRow() const
{
    const QModelIndex index = DBGridEh1->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void LookupListFrame::setCurrentRow(int row)
{
    if (row < 0 || row >= DataSource1->rowCount())
        return;
    DBGridEh1->setCurrentIndex(DataSource1->index(row, 0));
    DBGridEh1->selectRow(row);
}

// Without a current row the step is ignored and row 0 becomes current. Otherwise the result is
// clamped: with 5 rows, a step of 1 from row 4 stays on row 4.
void LookupListFrame::moveCurrent(int step)
{
    const int rows = DataSource1->rowCount();
    if (rows == 0)
        return;
    setCurrentRow(qBound(0, currentRow() < 0 ? 0 : currentRow() + step, rows - 1));
}

QVariant LookupListFrame::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : ClientDataSet1().value(row, field);
}

void LookupListFrame::fetch(const QString &table, const QString &fields, const QString &orderBy, const QString &where)
{
    DataSet rows;
    try {
        ClientSession &session = Session();
        if (session.ServerProxy) {
            // This call must come before fetchProvider, which collects the rows that the query
            // left behind the provider.
            session.ServerProxy->AA_GetPackData({ 0, table, fields, orderBy, 1, where });
            rows = session.ServerProxy->fetchProvider();
        }
    } catch (...) {
        // A failed load ends as an empty set instead of an exception, just as a session without a
        // ServerProxy does, so callers see an empty grid in both cases.
        rows = DataSet();
    }
    DataSource1->setDataSet(std::move(rows));
    // Makes the first row current so that Enter can take it at once; on an empty set setCurrentRow
    // returns without doing anything.
    setCurrentRow(0);
}

void LookupListFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    PlaceLookupBorder(this, Shape1, Shape2, Shape3, Shape4, DBGridEh1);
}
