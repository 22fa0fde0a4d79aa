/*
 * Edits a new note or the current one of the note list that opened the dialog. LoadRecord fills
 * the boxes and remembers title, content and flag; recordChanged and SaveRecord compare the boxes
 * with these, so an edit sends only the changed fields. After a successful save the values go into
 * the list through putNote and the record is loaded again, which brings the remembered values up
 * to date. step moves the list's current row, and LoadRecord then reads from it.
 */
#include "office/Oa_note_edit.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "office/Oa_note.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int longestNoteTitle = 50;
}

TForm_OA_Note_Edit::TForm_OA_Note_Edit(TForm_OA_Note *list) : RowEditDialog(list, true), m_list(list)
{
    setObjectName(u"Form_OA_Note_Edit"_s);
    setWindowTitle(u"记事本"_s);
    setFixedSize(600, 420);
    Edit1 = named(new QLineEdit(this), u"Edit1"_s);
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    // Tab moves on to the next control instead of entering a tab character, as the tab order below
    // needs.
    Memo1->setTabChangesFocus(true);

    QFormLayout *form = labelledRows({ { u"标题"_s, Edit1 }, { u"属性"_s, ComboBox1 }, { u"内容"_s, Memo1 } });
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttonColumn());
    chainTabOrder({ Edit1, ComboBox1, Memo1, SpeedButton1, SpeedButton2, BitBtn1, BitBtn2, BitBtn3 });

    // Enter walks title → attribute (when it may be changed) → content.
    connect(Edit1, &QLineEdit::returnPressed, this,
        [this] { (ComboBox1->isEnabled() ? static_cast<QWidget *>(ComboBox1) : Memo1)->setFocus(); });
    moveFocusOnEnter(ComboBox1, Memo1);
}

void TForm_OA_Note_Edit::showEvent(QShowEvent *event)
{
    // Filled once, and ahead of the base handler, so the entries exist for any LoadRecord that
    // runs from there.
    if (!event->spontaneous() && ComboBox1->count() == 0) {
        ComboBox1->addItem(u"私有"_s, 0);
        ComboBox1->addItem(u"共享"_s, 1);
    }
    RowEditDialog::showEvent(event);
    Edit1->setFocus();
}

int TForm_OA_Note_Edit::chosenFlag() const
{
    return ComboBox1->currentData().toInt();
}

void TForm_OA_Note_Edit::setEditable(bool editable)
{
    // Read-only instead of disabled, so the text of another operator's note can still be selected
    // and copied.
    Edit1->setReadOnly(!editable);
    Memo1->setReadOnly(!editable);
    for (QWidget *box : { static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Memo1) }) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
        box->setPalette(palette);
    }
    ComboBox1->setEnabled(editable);
}

void TForm_OA_Note_Edit::LoadRecord(int mode)
{
    // The remembered values are reset along with the boxes, so an untouched new note does not
    // count as changed.
    if (mode == 0) {
        Edit1->clear();
        Memo1->clear();
        ComboBox1->setCurrentIndex(0);
        m_title.clear();
        m_content.clear();
        m_flag = 0;
        RecordId = 0;
        return;
    }
    const QVariantMap note = m_list->currentNote();
    // Reduced to 0 or 1, the data of the two entries, so that findData below finds a match.
    const int flag = listFlagOn(note.value(u"flag"_s)) ? 1 : 0;
    // Mode 1 fills the boxes. Mode 2, used after a save, renews only the remembered values and
    // leaves text and cursor alone.
    if (mode == 1) {
        Edit1->setText(note.value(u"title"_s).toString());
        Memo1->setPlainText(note.value(u"content"_s).toString());
        ComboBox1->setCurrentIndex(ComboBox1->findData(flag));
    }
    RecordId = note.value(u"noteid"_s).toInt();
    m_title = note.value(u"title"_s).toString();
    m_content = note.value(u"content"_s).toString();
    m_flag = flag;
    setEditable(note.value(u"opid"_s).toInt() == Session().CurrentStaffId);
}

bool TForm_OA_Note_Edit::recordChanged() const
{
    return chosenFlag() != m_flag || Edit1->text() != m_title || Memo1->toPlainText() != m_content;
}

bool TForm_OA_Note_Edit::refuse(const QString &message, QWidget *focus)
{
    MessageBoxes::information(this, message);
    focus->setFocus();
    return false;
}

bool TForm_OA_Note_Edit::SaveRecord(int mode)
{
    const QString title = Edit1->text();
    const QString content = Memo1->toPlainText();
    const int flag = chosenFlag();
    if (title.isEmpty())
        return refuse(u"标题内容不能为空！"_s, Edit1);
    if (title.size() > longestNoteTitle)
        return refuse(u"标题内容太长，请重新输入！"_s, Edit1);
    if (content.isEmpty())
        return refuse(u"内容不能为空！"_s, Memo1);
    const ClientSession &session = Session();
    // One moment serves both the stored opdate and the new row in the list.
    const QDateTime now = QDateTime::currentDateTime();
    LongTextSave save;
    if (mode == 1) {
        RecordId = m_list->currentNote().value(u"noteid"_s).toInt();
        QStringList sets;
        if (title != m_title)
            sets.append(u"title='"_s + QuoteSql(title) + u"'"_s);
        if (flag != m_flag)
            sets.append(u"flag="_s + QString::number(flag));
        if (content != m_content)
            sets.append(u"content='"_s + QuoteSql(content) + u"'"_s);
        // An unchanged note counts as saved, without a call to the server.
        if (sets.isEmpty())
            return true;
        save = { 1, 0, QString(), sets.join(u','), RecordId };
    } else {
        // Values match the columns by position. Title and content pass through QuoteSql because
        // they stand between single quotes; the last 0 is the id, not yet known for a new note.
        save = { 0, 0, u"title,flag,content,opdate,opid"_s,
            u"'"_s + QuoteSql(title) + u"',"_s + QString::number(flag) + u",'"_s + QuoteSql(content) + u"','"_s
                + now.toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"',"_s + QString::number(session.CurrentStaffId),
            0 };
    }
    KeyReply reply;
    try {
        reply = session.ServerProxy->AA_BigFld(save);
    } catch (const std::exception &) {
        return refuse(u"保存失败！"_s, Edit1);
    }
    if (!reply.message.isEmpty())
        return refuse(reply.message, Edit1);
    // An edited note keeps its id; a new one gets the key from the reply, which the list row needs
    // for later updates and deletion.
    if (mode == 0)
        RecordId = reply.key;
    QVariantMap values { { u"noteid"_s, RecordId }, { u"title"_s, title }, { u"flag"_s, flag },
        { u"content"_s, content } };
    // The insert names no style columns, so the row in the list gets its style values here. An
    // edit leaves time, author and style out and does not touch them.
    if (mode == 0) {
        // A new note has the default style.
        values.insert({ { u"opdate"_s, now }, { u"opid"_s, session.CurrentStaffId },
            { u"by_op"_s, session.OperatorName }, { u"background"_s, standardNoteBackground },
            { u"font"_s, u"Tahoma"_s }, { u"color"_s, 0 }, { u"fontsize"_s, 9 }, { u"bold"_s, false },
            { u"italic"_s, false }, { u"underline"_s, false }, { u"strickout"_s, false } });
    }
    // Must come before LoadRecord, which in mode 2 reads the saved values back from the list's
    // current row.
    m_list->putNote(values, mode == 0);
    // After an edit the note stays open; after a new note the boxes are emptied for the next one.
    LoadRecord(mode == 1 ? 2 : 0);
    if (mode == 0)
        Edit1->setFocus();
    return true;
}

void TForm_OA_Note_Edit::step(int offset)
{
    ListView *grid = m_list->DBGridEh1;
    // CanLeaveRecord is asked before the row moves, while the boxes still belong to the old
    // record. The empty list is turned away here because the clamp below needs at least one row.
    if (grid->count() == 0 || !CanLeaveRecord())
        return;
    // Stepping away from a new note turns the dialog to editing the existing ones.
    EditMode = 1;
    Edit1->setFocus();
    // With 10 rows, a step forward from row 9 stays at 9 and a step back from row 0 stays at 0.
    grid->setCurrentRow(std::clamp(grid->currentIndex().row() + offset, 0, grid->count() - 1));
    LoadRecord(1);
}
