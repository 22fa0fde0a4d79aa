#pragma once

#include <QDialog>

// 明细: the stock movement lines of a report drill-down. Until the stock reports are built it only says so; the
// callers set what it will list through its properties.
class TForm_RE_ST_InOutDetail2 : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportKind MEMBER ReportKind)
    Q_PROPERTY(QString DrillCondition MEMBER DrillCondition)
    Q_PROPERTY(QString PeriodFrom MEMBER PeriodFrom)
    Q_PROPERTY(QString PeriodTo MEMBER PeriodTo)

public:
    explicit TForm_RE_ST_InOutDetail2(QWidget *owner = nullptr);

    int ReportKind = 0;
    QString DrillCondition; // a where-text piece beginning with " and "
    QString PeriodFrom;
    QString PeriodTo;
};
