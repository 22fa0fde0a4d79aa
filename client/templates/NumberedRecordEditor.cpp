/*
 * Extends a record editor with a choice between a drawn and a typed code, and with the last-change
 * line. The base asks through the overrides whether to draw a code and what to stamp, and hands
 * over each loaded record.
 */
#include "templates/NumberedRecordEditor.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

NumberedRecordEditor::NumberedRecordEditor(const DictionaryDeclaration &declaration, QWidget *owner)
    : RecordEditor(declaration, owner),
      CheckBox4(named(new QCheckBox(u"系统默认编号"_s, this), u"CheckBox4"_s)),
      LB_UpdateLog(named(new QLabel(this), u"LB_UpdateLog"_s))
{
    CheckBox4->setAccessibleName(u"系统默认编号"_s);
    CheckBox4->setChecked(true);
    boxLayout()->addRow(CheckBox4);
    LB_UpdateLog->setAccessibleName(u"更新记录"_s);
    LB_UpdateLog->setStyleSheet(u"color: maroon"_s);
    boxArea()->addWidget(LB_UpdateLog);
}

bool NumberedRecordEditor::drawsCode() const
{
    // Both must hold: a typed code such as "A01" wins over the ticked box, and blanks count as
    // typed because the text is not trimmed.
    return CheckBox4->isChecked() && edit(u"tablecode"_s)->text().isEmpty();
}

QList<std::pair<QString, QString>> NumberedRecordEditor::stamps(int) const
{
    // The time carries its own quotes because the values are SQL text; the number needs none.
    return { { u"updatetime"_s, u'\'' + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u'\'' },
        { u"updateopid"_s, QString::number(Session().CurrentStaffId) } };
}

void NumberedRecordEditor::recordLoaded(const QVariantMap &record, int mode)
{
    // Each new record starts with the numbering on again, even if the box was unticked for the one
    // before. Loading an existing record leaves the box as it is.
    if (mode == 0)
        CheckBox4->setChecked(true);
    LB_UpdateLog->setVisible(mode != 0);
    LB_UpdateLog->setText(
        record.value(u"by_updateop"_s).toString() + u"最后更新于"_s + listCellText(record.value(u"updatetime"_s)));
}
