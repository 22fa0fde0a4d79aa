#pragma once

#include "core/LookupFrame.h"

// The two-column drop-down list under a combo box: code and name, or for customers name and address.
class TForm_AA_Two_Select1 : public LookupListFrame
{
    Q_OBJECT

public:
    explicit TForm_AA_Two_Select1(QWidget *parent = nullptr);

    void LoadData(const QString &table, const QString &keyField, const QString &fields, const QString &orderBy,
        const QString &where) override;
};
