#pragma once

#include "core/LookupFrame.h"

// The one-column drop-down list (names) under a combo box.
class TForm_AA_One_Select1 : public LookupListFrame
{
    Q_OBJECT

public:
    explicit TForm_AA_One_Select1(QWidget *parent = nullptr);

    // The key field is accepted for the hosts' symmetry and not used.
    void LoadData(const QString &table, const QString &keyField, const QString &fields, const QString &orderBy,
        const QString &where) override;
};
