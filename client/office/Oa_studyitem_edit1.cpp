/*
 * Edits one knowledge item, with the list's current row as its source and the list's rows as the
 * mirror of what was saved. LoadRecord fills the boxes and keeps a snapshot in m_loaded, against
 * which recordChanged and setList compare. SaveRecord sends a complete insert or just the changed
 * columns, then updates the list and loads again, which renews the snapshot. The list's current
 * row must stay put between loading and saving, because an update takes its key from there.
 */
#include "office/Oa_studyitem_edit1.h"

#include "office/Oa_callboard_edit1.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int longTextStudy = 1; // the knowledge items' kind of long-text record
// Counted in QString's UTF-16 units, so a common Chinese character counts as one.
constexpr int studyTitleLimit = 100;
}

// Members are initialised in the order of their declaration; the header must keep CategoryFrame
// and BoxType ahead of m_categories, which is built from both.
TForm_OA_StudyItem_Edit1::TForm_OA_StudyItem_Edit1(ListView *items, QWidget *owner)
    : RowEditDialog(owner, true),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      BoxType(named(new LookupComboBox(this), u"BoxType"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s)),
      CategoryFrame(new TForm_AA_Tree_Select1(this)),
      m_items(items),
      m_categories(new TreeLookupHost(CategoryFrame, BoxType, this))
{
    setObjectName(u"Form_OA_StudyItem_Edit1"_s);
    setWindowTitle(u"知识库资料"_s);
    // The item data is the stored typeflag; loading and saving go by it and not by the index.
    ComboBox1->addItem(u"私有"_s, 0);
    ComboBox1->addItem(u"共享"_s, 1);
    BoxType->setEditable(true);
    QFormLayout *boxes = labelledRows(
        { { u"标题"_s, Edit1 }, { u"属性"_s, ComboBox1 }, { u"类别"_s, BoxType }, { u"内容"_s, Memo1 } });
    moveFocusOnEnter(Edit1, ComboBox1);
    moveFocusOnEnter(ComboBox1, BoxType);
    moveFocusOnEnter(BoxType, Memo1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttonColumn());
    CategoryFrame->hide();
    fixAndCentre(this, 572, 385);
    // Carries the Enter chain on: a category picked by key in the tree leads to the content box.
    connect(CategoryFrame->TreeView1, &TreeView::keyActivated, Memo1, [this] { Memo1->setFocus(); });
}

void TForm_OA_StudyItem_Edit1::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // needs no new reading of the tree.
    if (!event->spontaneous()) {
        CategoryFrame->show();
        CategoryFrame->LoadTree(u"oa_studytype"_s, u"studytypeid"_s);
        CategoryFrame->hide();
    }
    RowEditDialog::showEvent(event);
}

int TForm_OA_StudyItem_Edit1::CategoryId() const
{
    return m_categories->chosenId();
}

// Both the snapshot and the later comparison come from here, so a new field must be added here to
// be noticed as changed.
QVariantMap TForm_OA_StudyItem_Edit1::shownValues() const
{
    return { { u"title"_s, Edit1->text() }, { u"content"_s, Memo1->toPlainText() },
        { u"typeflag"_s, ComboBox1->currentData().toInt() }, { u"studytypeid"_s, CategoryId() } };
}

void TForm_OA_StudyItem_Edit1::setWritable(bool writable)
{
    // Read-only text can still be selected and copied; the two combo boxes are disabled instead.
    Edit1->setReadOnly(!writable);
    Memo1->setReadOnly(!writable);
    for (QWidget *box : std::initializer_list<QWidget *> { Edit1, Memo1, BoxType })
        box->setBackgroundRole(writable ? QPalette::Base : QPalette::Button);
    ComboBox1->setEnabled(writable);
    BoxType->setEnabled(writable);
}

void TForm_OA_StudyItem_Edit1::LoadRecord(int mode)
{
    const int row = m_items->currentSourceRow();
    const DataSetModel *rows = m_items->rows();
    // Without a current row, each mode ends as a new, writable item.
    if (mode == 0 || row < 0) {
        Edit1->clear();
        Memo1->clear();
        ComboBox1->setCurrentIndex(0);
        m_categories->setChosenId(PresetCategoryId);
        BoxType->setEditText(PresetCategoryName);
        RecordId = 0;
        setWritable(true);
    } else {
        // Mode 2 leaves the boxes alone, since they already hold what was saved, and renews just
        // the key, the category and the snapshot.
        if (mode == 1) {
            Edit1->setText(rows->value(row, u"title"_s).toString());
            Memo1->setPlainText(rows->value(row, u"content"_s).toString());
            // An unknown typeflag makes findData return -1, which qMax turns into index 0, 私有.
            ComboBox1->setCurrentIndex(qMax(0, ComboBox1->findData(rows->value(row, u"typeflag"_s).toInt())));
            BoxType->setEditText(rows->value(row, u"by_studytype"_s).toString());
        }
        RecordId = rows->value(row, u"studyid"_s).toInt();
        m_categories->setChosenId(rows->value(row, u"studytypeid"_s).toInt());
        setWritable(rows->value(row, u"opid"_s).toInt() == Session().CurrentStaffId);
    }
    // Has to follow the filling of the boxes, or an item just loaded would count as changed.
    m_loaded = shownValues();
    Edit1->setFocus();
    Edit1->end(false);
}

bool TForm_OA_StudyItem_Edit1::recordChanged() const
{
    return shownValues() != m_loaded;
}

// The changed columns of an update; another category of none is saved as NULL.
QString TForm_OA_StudyItem_Edit1::setList(const QVariantMap &shown) const
{
    QStringList set;
    // Columns left as loaded stay out of the update. A new title x and category 12 give
    // "title='x',studytypeid=12".
    const auto changed = [&](const QString &column) { return shown.value(column) != m_loaded.value(column); };
    if (changed(u"title"_s))
        set.append(u"title='"_s + QuoteSql(Edit1->text()) + u'\'');
    if (changed(u"typeflag"_s))
        set.append(u"typeflag=%1"_s.arg(shown.value(u"typeflag"_s).toInt()));
    if (changed(u"content"_s))
        set.append(u"content='"_s + QuoteSql(Memo1->toPlainText()) + u'\'');
    if (changed(u"studytypeid"_s))
        set.append(CategoryId() == 0 ? u"studytypeid=NULL"_s : u"studytypeid=%1"_s.arg(CategoryId()));
    return set.join(u',');
}

bool TForm_OA_StudyItem_Edit1::SaveRecord(int mode)
{
    const QString refusal = Edit1->text().isEmpty() ? u"标题内容不能为空！"_s
        : Edit1->text().size() > studyTitleLimit    ? u"标题太长，请重新输入！"_s
                                                    : QString();
    if (!refusal.isEmpty()) {
        InfoBox(refusal);
        Edit1->setFocus();
        return false;
    }
    // Taken once, so that a new record and its list row carry the same time; an update does not
    // store it.
    const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // The first value is 0 for an insert and 1 for an update. An insert fills fields and values in
    // parallel, while an update puts its set list into values and names the record by key.
    LongTextSave request { mode == 0 ? 0 : 1, longTextStudy, {}, {}, 0 };
    if (mode != 0) {
        RecordId = m_items->rows()->value(m_items->currentSourceRow(), u"studyid"_s).toInt();
        // Nothing to save counts as success; going on would send an empty set list.
        if (!recordChanged())
            return true;
        request.values = setList(shownValues());
        request.key = RecordId;
    } else {
        QStringList fields { u"title"_s, u"content"_s, u"optime"_s, u"opid"_s, u"typeflag"_s };
        QStringList values { u'\'' + QuoteSql(Edit1->text()) + u'\'', u'\'' + QuoteSql(Memo1->toPlainText()) + u'\'',
            u'\'' + now + u'\'', QString::number(Session().CurrentStaffId),
            QString::number(ComboBox1->currentData().toInt()) };
        // Prepending to both lists keeps column and value at the same position. Without a category
        // the column is left out of the insert.
        if (CategoryId() != 0) {
            fields.prepend(u"studytypeid"_s);
            values.prepend(QString::number(CategoryId()));
        }
        request.fields = fields.join(u',');
        request.values = values.join(u',');
    }
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_BigFld(request); });
    // On failure the list and the snapshot are untouched, so the input stays in the boxes as
    // unsaved.
    if (!savedReply(reply, Edit1))
        return false;
    // The new key must be known before writeList, which stores it as the row's studyid.
    if (mode == 0)
        RecordId = reply->key;
    writeList(mode, now);
    // After an insert the boxes are emptied for the next new item, and RecordId returns to 0.
    if (mode == 0) {
        EditMode = 0;
        LoadRecord(0);
    } else {
        LoadRecord(2);
    }
    return true;
}

// The list mirrors the save: the current row changed, or a new row of the operator's added and made current.
void TForm_OA_StudyItem_Edit1::writeList(int mode, const QString &now)
{
    QVariantMap values { { u"studyid"_s, RecordId }, { u"title"_s, Edit1->text() },
        { u"typeflag"_s, ComboBox1->currentData().toInt() }, { u"content"_s, Memo1->toPlainText() },
        { u"studytypeid"_s, CategoryId() == 0 ? QVariant() : QVariant(CategoryId()) },
        { u"by_studytype"_s, BoxType->currentText() } };
    if (mode == 0) {
        // Only a new row gets time and author; a changed row keeps the ones it has.
        values.insert(
            { { u"optime"_s, now }, { u"opid"_s, Session().CurrentStaffId }, { u"by_op"_s, Session().OperatorName } });
    }
    writeListRow(m_items, mode == 0, values);
}

void TForm_OA_StudyItem_Edit1::step(int offset)
{
    // Leaving is settled before the row moves: SaveRecord reads the key from the current row, and
    // after a move it would be the neighbour's.
    if (m_items->count() == 0 || !CanLeaveRecord())
        return;
    // Stepping away from a new item turns the dialog to changing existing ones; LoadRecord then
    // decides whether the row reached is writable.
    EditMode = 1;
    stepListRow(m_items, offset);
    LoadRecord(1);
}
