#pragma once

#include "templates/CheckListPicker.h"

// What both store pickers list: every store of the store list view with its kinds as the view words them, and the
// kinds' codes kept beside the shown columns.
CheckListDeclaration storePickerDeclaration(const QString &objectName, const QString &hint);

// "选择仓库" with tick boxes, for the goods editor's store places and the stores a staff member may use. It opens on
// every store, stopped ones too; a query lists the stores in use that the keyword finds.
class TForm_AA_Store_Select1 : public CheckListPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Store_Select1(QWidget *owner = nullptr);

    // The ticked stores in list order, each with storeid, name, typeflag1, typeflag2, by_typeflag1 and by_typeflag2.
    QList<QVariantMap> tickedStores() const;
};
