/*
 * Adds the last-change line to a record editor and supplies the time and operator written with a
 * save, the same for new and changed records.
 */
#include "templates/LoggedRecordEditor.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

LoggedRecordEditor::LoggedRecordEditor(const DictionaryDeclaration &declaration, QWidget *owner)
    : RecordEditor(declaration, owner), LB_UpdateLog(named(new QLabel(this), u"LB_UpdateLog"_s))
{
    LB_UpdateLog->setAccessibleName(u"更新记录"_s);
    LB_UpdateLog->setStyleSheet(u"color: maroon"_s);
    boxArea()->addWidget(LB_UpdateLog);
}

QList<std::pair<QString, QString>> LoggedRecordEditor::stamps(int) const
{
    // The values are SQL text: the time brings its own quotes, the staff id stands bare. The time
    // is this computer's clock.
    return { { u"updatetime"_s, u'\'' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u'\'' },
        { u"updateopid"_s, QString::number(Session().CurrentStaffId) } };
}

void LoggedRecordEditor::recordLoaded(const QVariantMap &record, int mode)
{
    // A new record has no earlier change to show, so the label is hidden in mode 0, whatever text
    // it gets below.
    LB_UpdateLog->setVisible(mode != 0);
    LB_UpdateLog->setText(
        record.value(u"by_updateop"_s).toString() + u"最后更新于"_s + listCellText(record.value(u"updatetime"_s)));
}
