#pragma once

#include "kit/DataSetModel.h"

#include <QFrame>

class QTableView;

// The one-pixel black lines that border the drop-down frames, and their placement on the frame's four edges with
// the content filling the rest.
QFrame *LookupBorderLine(QWidget *parent, const char *name);
void PlaceLookupBorder(QWidget *frame, QFrame *bottom, QFrame *top, QFrame *right, QFrame *left, QWidget *content);

// The common part of the drop-down list frames: a bordered grid without title row showing the rows a load left
// behind the server's provider. Hidden until its host shows it.
class LookupListFrame : public QFrame
{
    Q_OBJECT

public:
    explicit LookupListFrame(QWidget *parent = nullptr);

    QFrame *Shape1; // bottom
    QFrame *Shape2; // top
    QFrame *Shape3; // right
    QFrame *Shape4; // left
    QTableView *DBGridEh1;
    DataSetModel *DataSource1;
    QString TableName; // the table or view of the last load

    // The rows shown.
    const DataSet &ClientDataSet1() const { return DataSource1->dataSet(); }
    // The current row, -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    // Moves the current row by one, staying within the rows.
    void moveCurrent(int step);
    // The current row's value of a field (null when there is no current row).
    QVariant currentValue(const QString &field) const;

    virtual void LoadData(const QString &table, const QString &keyField, const QString &fields, const QString &orderBy,
        const QString &where)
        = 0;

protected:
    // Sends the query to be left behind the provider and shows its rows; on failure the grid is empty.
    void fetch(const QString &table, const QString &fields, const QString &orderBy, const QString &where);
    void resizeEvent(QResizeEvent *event) override;
};
