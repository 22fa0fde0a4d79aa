#pragma once

#include <QDialog>

class ListView;
class QTabWidget;

// 历史业务: one customer's sales orders, sales, deliveries, installations, repairs and tasks, a page each, newest
// first. A page is read each time it is shown; a double click opens the bill read-only in its module's window.
class TForm_AA_Customer_History : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_History(QWidget *owner);

    int CustomerId = 0;
    QTabWidget *PageControl1;

    ListView *grid(int index) const;
    // Reads one page's bills; a failed read leaves it empty.
    void LoadTab(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openBill(int index);

    QList<ListView *> m_grids;
};
