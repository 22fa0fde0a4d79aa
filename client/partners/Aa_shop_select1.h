#pragma once

#include "templates/CheckListPicker.h"

// "选择商场": ticks shops in use for the shops a partner covers. It opens on every shop in use, by code.
class TForm_AA_Shop_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Shop_Select1(QWidget *owner = nullptr);

    struct Shop
    {
        int id;
        QString name;
    };
    // The ticked shops, in list order.
    QList<Shop> tickedShops() const;
};
