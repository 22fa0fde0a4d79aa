#pragma once

#include <QDialog>

class QListWidget;

// "选择结算方式": who pays for a work-order line: 保外 (the customer, class 0), 保内 (the manufacturer, 1) or 免费
// (nobody, 2). A double click on a class chooses it; the opener reads Chosen and the selected row, whose place is
// the class.
class TForm_AA_Chargeflag_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargeflag_Select1(QWidget *owner = nullptr);

    QListWidget *ListView1;
    int Chosen = 0;

    void ListView1DblClick();
    // The chosen class: the selected row's place, -1 for none.
    int chosenClass() const;
};
