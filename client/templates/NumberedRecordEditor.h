#pragma once

#include "templates/RecordEditor.h"

class QLabel;

// The editor of a record with a code of its own numbering and an update log (goods, partners): 系统默认编号 draws a
// new record's code from the numbering while the code is empty, the log under the fields shows who changed the
// record last, and every save stamps who and when.
class NumberedRecordEditor : public RecordEditor
{
    Q_OBJECT

public:
    NumberedRecordEditor(const DictionaryDeclaration &declaration, QWidget *owner);

    // The category preset of a new record (the caller's category; 0 and empty for none).
    int DefaultTypeId = 0;
    QString DefaultTypeName;

    QCheckBox *CheckBox4; // 系统默认编号
    QLabel *LB_UpdateLog;

protected:
    bool drawsCode() const override;
    // updatetime and updateopid.
    QList<std::pair<QString, QString>> stamps(int mode) const override;
    void recordLoaded(const QVariantMap &record, int mode) override;
};
