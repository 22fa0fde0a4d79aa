/*
 * Edits one bulletin against the list that opened the dialog, and supplies the date-time and
 * list-row helpers it uses. LoadRecord() fills the boxes and keeps a copy of their texts;
 * recordChanged() and SaveRecord() compare with that copy to see what was changed. A save goes to
 * the server first, then into the list row, and then LoadRecord() runs again to take a new copy.
 * That order matters, because the reload reads the row just written.
 */
#include "office/Oa_callboard_edit1.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "WireOfficeRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/Xt_datetime_select1.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString bulletinMomentFormat = u"yyyy-MM-dd hh:mm:ss"_s;
constexpr int longTextBulletin = 2; // the bulletins' kind of long-text record
constexpr int bulletinTitleLimit = 50;

QString bulletinNow()
{
    return QDateTime::currentDateTime().toString(bulletinMomentFormat);
}
}

QDateTime bulletinMoment(const QVariant &value)
{
    // Both forms occur: a field may hold a real date-time, while writeList() passes the times as
    // text. Whatever is not a date-time is parsed from its string.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return DateBox::typedDateTime(value.toString());
}

QString momentText(const QVariant &value)
{
    const QDateTime moment = bulletinMoment(value);
    return moment.isValid() ? moment.toString(bulletinMomentFormat) : QString();
}

void writeListRow(ListView *list, bool added, const QVariantMap &values)
{
    DataSetModel *rows = list->rows();
    // A new row starts with one null per field, so fields absent from `values` stay null after
    // setDataRow().
    const int row
        = added ? rows->appendDataRow(QVariantList(rows->dataSet().fields().size())) : list->currentSourceRow();
    rows->setDataRow(row, values);
    // The sorter may place the new row anywhere in the view, so its source row is mapped before it
    // becomes current.
    if (added)
        list->setCurrentRow(list->sorter()->mapFromSource(rows->index(row, 0)).row());
}

void stepListRow(ListView *list, int offset)
{
    // Moves in view order. With 5 rows, +1 from row 4 stays at 4, and -1 from 0 stays at 0. The
    // list must not be empty, or the upper bound would be -1; step() checks this beforehand.
    list->setCurrentRow(qBound(0, list->currentIndex().row() + offset, list->count() - 1));
}

DateTimeCombo::DateTimeCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text stays in the edit line and is not added to the combo's items on Enter.
    setInsertPolicy(QComboBox::NoInsert);
}

void DateTimeCombo::showPopup()
{
    // The base popup is never opened; the modal picker takes its place. An empty choice leaves the
    // present text alone.
    TForm_XT_DateTime_Select1 picker(this);
    picker.exec();
    if (!picker.ChosenDateTime.isEmpty())
        setEditText(picker.ChosenDateTime);
}

void DateTimeCombo::focusOutEvent(QFocusEvent *event)
{
    const QString text = currentText().trimmed();
    if (!text.isEmpty()) {
        // Text that parses is rewritten in the one format used for comparing and saving.
        const QDateTime moment = DateBox::typedDateTime(text);
        setEditText(moment.isValid() ? moment.toString(bulletinMomentFormat) : QString());
    }
    // The base class still needs the event for its own focus handling.
    QComboBox::focusOutEvent(event);
}

TForm_OA_Callboard_Edit1::TForm_OA_Callboard_Edit1(ListView *bulletins, QWidget *owner)
    : RowEditDialog(owner, true),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      StartOrder(named(new DateTimeCombo(this), u"StartOrder"_s)),
      EndOrder(named(new DateTimeCombo(this), u"EndOrder"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s)),
      LB_UpdateLog(named(new QLabel(this), u"LB_UpdateLog"_s)),
      m_bulletins(bulletins)
{
    setObjectName(u"Form_OA_Callboard_Edit1"_s);
    setWindowTitle(u"公告资料"_s);
    QFormLayout *boxes = labelledRows(
        { { u"标题"_s, Edit1 }, { u"起始时间"_s, StartOrder }, { u"截止时间"_s, EndOrder }, { u"内容"_s, Memo1 } });
    // Enter leads from title to start, end and content. The chain ends there because Enter starts
    // a new line in the content box.
    moveFocusOnEnter(Edit1, StartOrder);
    moveFocusOnEnter(StartOrder, EndOrder);
    moveFocusOnEnter(EndOrder, Memo1);
    LB_UpdateLog->setAccessibleName(u"更新记录"_s);
    auto *left = new QVBoxLayout;
    left->addLayout(boxes, 1);
    left->addWidget(LB_UpdateLog);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttonColumn());
    resize(640, 420);
}

QStringList TForm_OA_Callboard_Edit1::shownValues() const
{
    // The order title, content, start, end is relied on by SaveRecord(), which addresses these
    // texts by index.
    return { Edit1->text(), Memo1->toPlainText(), StartOrder->currentText(), EndOrder->currentText() };
}

void TForm_OA_Callboard_Edit1::LoadRecord(int mode)
{
    const int row = m_bulletins->currentSourceRow();
    const DataSetModel *rows = m_bulletins->rows();
    // Without a current row every mode falls back to a blank record, so the reads below have a
    // valid row.
    if (mode == 0 || row < 0) {
        Edit1->clear();
        Memo1->clear();
        StartOrder->setEditText({});
        EndOrder->setEditText({});
        // The copy is taken after clearing, so an untouched blank record does not count as
        // changed.
        m_loaded = shownValues();
        RecordId = 0;
        LB_UpdateLog->hide();
        Edit1->setFocus();
        return;
    }
    // Mode 2 skips this: the boxes already hold what was saved, and just the id, the copy and the
    // update line are renewed.
    if (mode == 1) {
        Edit1->setText(rows->value(row, u"title"_s).toString());
        StartOrder->setEditText(bulletinMoment(rows->value(row, u"startdate"_s)).toString(bulletinMomentFormat));
        EndOrder->setEditText(bulletinMoment(rows->value(row, u"enddate"_s)).toString(bulletinMomentFormat));
        Memo1->setPlainText(rows->value(row, u"content"_s).toString());
    }
    RecordId = rows->value(row, u"callboardid"_s).toInt();
    m_loaded = shownValues();
    LB_UpdateLog->setText(rows->value(row, u"by_updateop"_s).toString() + u"最后更新于"_s
        + bulletinMoment(rows->value(row, u"updatetime"_s)).toString(bulletinMomentFormat));
    LB_UpdateLog->show();
    Edit1->setFocus();
}

bool TForm_OA_Callboard_Edit1::recordChanged() const
{
    return shownValues() != m_loaded;
}

bool TForm_OA_Callboard_Edit1::checkBoxes()
{
    // Order decides which message appears, since the loop stops at the first refusal. A title of
    // 50 characters passes, one of 51 is refused.
    const QList<std::tuple<bool, QString, QWidget *>> checks {
        { Edit1->text().isEmpty(), u"标题不能为空！"_s, Edit1 },
        { Edit1->text().size() > bulletinTitleLimit, u"标题太长，请重新输入！"_s, Edit1 },
        { StartOrder->currentText().isEmpty(), u"起始时间不能为空！"_s, StartOrder },
        { EndOrder->currentText().isEmpty(), u"截止时间不能为空！"_s, EndOrder },
        { Memo1->toPlainText().isEmpty(), u"内容不能为空！"_s, Memo1 },
    };
    for (const auto &[refused, text, box] : checks) {
        if (refused) {
            InfoBox(text);
            box->setFocus();
            return false;
        }
    }
    return true;
}

bool savedReply(const std::optional<KeyReply> &reply, QWidget *focus)
{
    if (reply && reply->succeeded())
        return true;
    if (reply)
        InfoBox(reply->message);
    focus->setFocus();
    return false;
}

bool TForm_OA_Callboard_Edit1::SaveRecord(int mode)
{
    if (!checkBoxes())
        return false;
    // One stamp is taken for the whole save, so the server and the list row carry the same time
    // from this computer's clock.
    const QString now = bulletinNow();
    const QString staff = QString::number(Session().CurrentStaffId);
    const auto quoted = [](const QString &text) { return u'\'' + QuoteSql(text) + u'\''; };
    LongTextSave request { mode == 0 ? 0 : 1, longTextBulletin, {}, {}, 0 };
    if (mode != 0) {
        // The key is read from the current row, so the list must still stand on the bulletin whose
        // texts are in the boxes.
        RecordId = m_bulletins->rows()->value(m_bulletins->currentSourceRow(), u"callboardid"_s).toInt();
        const QStringList shown = shownValues();
        // Nothing to write counts as saved, without a call to the server or a new update stamp.
        if (shown == m_loaded)
            return true;
        // The changed boxes in the order title, start, end, content, then the update stamp.
        const QList<std::pair<int, QString>> columns { { 0, u"title"_s }, { 2, u"startdate"_s }, { 3, u"enddate"_s },
            { 1, u"content"_s } };
        // Each pair joins an index of shownValues() with its column. If just the title became B,
        // the result is title='B',updatetime='…',updateopid=…; the stamp always follows, so the
        // comma after each changed column is never left dangling.
        for (const auto &[box, column] : columns) {
            if (shown.at(box) != m_loaded.at(box))
                request.values += column + u'=' + quoted(shown.at(box)) + u',';
        }
        request.values += u"updatetime='"_s + now + u"',updateopid="_s + staff;
        request.key = RecordId;
    } else {
        // Names and values are matched by position, eight of each, so a column added here needs
        // its value at the same place below.
        request.fields = u"title,content,opdate,opid,startdate,enddate,updatetime,updateopid"_s;
        request.values = QStringList { quoted(Edit1->text()), quoted(Memo1->toPlainText()), quoted(now), staff,
            quoted(StartOrder->currentText()), quoted(EndOrder->currentText()), quoted(now), staff }
                             .join(u',');
    }
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_BigFld(request); });
    if (!savedReply(reply, Edit1))
        return false;
    // The new key has to be taken over before writeList(), which stores RecordId in the row.
    if (mode == 0)
        RecordId = reply->key;
    writeList(mode, now);
    // After adding, the boxes are emptied for the next bulletin; after an update they stay and
    // become the new state to compare with.
    if (mode == 0)
        LoadRecord(0);
    else
        LoadRecord(2);
    return true;
}

// The list mirrors the save: the current row changed, or a new row added and made current.
void TForm_OA_Callboard_Edit1::writeList(int mode, const QString &now)
{
    QVariantMap values { { u"callboardid"_s, RecordId }, { u"title"_s, Edit1->text() },
        { u"startdate"_s, StartOrder->currentText() }, { u"enddate"_s, EndOrder->currentText() },
        { u"content"_s, Memo1->toPlainText() }, { u"updatetime"_s, now },
        { u"by_updateop"_s, Session().OperatorName } };
    // Author, creation time and a view count of 0 belong to a new row; an update does not pass
    // them.
    if (mode == 0) {
        values.insert({ { u"opdate"_s, now }, { u"opid"_s, Session().CurrentStaffId },
            { u"by_op"_s, Session().OperatorName }, { u"viewcnt"_s, 0 } });
    }
    writeListRow(m_bulletins, mode == 0, values);
}

void TForm_OA_Callboard_Edit1::step(int offset)
{
    // Leaving is settled before the row moves, because a save takes its key from the current row.
    if (m_bulletins->count() == 0 || !CanLeaveRecord())
        return;
    // Stepping away from a new bulletin turns the dialog to editing existing ones.
    EditMode = 1;
    stepListRow(m_bulletins, offset);
    LoadRecord(1);
}
