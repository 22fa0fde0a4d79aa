#pragma once

#include "templates/RecordEditor.h"

class QLabel;

// The editor of a record with an update log (goods, partners): the log under the fields shows who changed the record
// last, and every save stamps who and when.
class LoggedRecordEditor : public RecordEditor
{
    Q_OBJECT

public:
    LoggedRecordEditor(const DictionaryDeclaration &declaration, QWidget *owner);

    // The category preset of a new record (the caller's category; 0 and empty for none).
    int DefaultTypeId = 0;
    QString DefaultTypeName;

    QLabel *LB_UpdateLog;

protected:
    // updatetime and updateopid.
    QList<std::pair<QString, QString>> stamps(int mode) const override;
    void recordLoaded(const QVariantMap &record, int mode) override;
};
