#pragma once

#include <QDialog>

class ListView;

// "选择结算方式": who pays for a work-order line: 保外 (the customer, class 0), 保内 (the manufacturer, 1) or 免费
// (nobody, 2), each with what it means. A double click or Enter on a class chooses it; the opener reads Chosen and
// chosenClass(), the chosen row's place.
class TForm_AA_Chargeflag_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargeflag_Select1(QWidget *owner = nullptr);

    ListView *ListView1;
    int Chosen = 0;

    void ListView1DblClick();
    // The chosen class: the selected row's place, -1 for none.
    int chosenClass() const;
};
