#pragma once

#include "customers/LaterForms.h"

class ListView;
class QLineEdit;
class QTabWidget;

// 配送明细: one delivery bill read-only, a tab for each part: the head, the products, the delivery staff, the
// return visits, the commission and reward/penalty lines and the operation log. The head is read when the viewer
// is shown, a detail tab each time it is chosen.
class TForm_EX_Detail1 : public BillViewer
{
    Q_OBJECT

public:
    explicit TForm_EX_Detail1(QWidget *owner = nullptr);

    QTabWidget *PageControl1;

    // The head box of a field of v_ex_express, e.g. "billcode".
    QLineEdit *headBox(const QString &field) const;
    // The list of a detail tab (1 to 6).
    ListView *tabList(int tab) const;
    void LoadTab(int tab);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *headPage();
};
