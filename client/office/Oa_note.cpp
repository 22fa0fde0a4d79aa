/*
 * Shows notes in a list beside a text pane that takes on the style of the current one. LoadNotes
 * fills the list's model, and the pane, the edit dialog and the style commands read the current
 * row through currentNote. Changes go to the server first; the row in the model is updated only
 * after it returns no message, and the list is not loaded again. Editing, deleting and styling
 * also require that the current note belongs to the operator.
 */
#include "office/Oa_note.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "office/Oa_note_edit.h"

#include "FormParts.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString standardFont = u"Tahoma"_s;

QString flagWord(const QVariant &flag)
{
    return listFlagOn(flag) ? u"共享"_s : u"私有"_s;
}

QString flagNumber(bool on)
{
    // Style flags are written as -1 for on. The share flag differs: it is stored as 1, the value
    // LoadNotes filters on.
    return on ? u"-1"_s : u"0"_s;
}
}

int storedColour(const QColor &colour)
{
    // Red 236, green 233 and blue 216 give 236 + 59648 + 14155776 = 14215660. Alpha is dropped.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor shownColour(int stored, const QColor &standard)
{
    if (stored == 0)
        return standard;
    // Undoes storedColour byte by byte: 255 reads as pure red and 16711680 as pure blue.
    return QColor(stored & 0xff, (stored >> 8) & 0xff, (stored >> 16) & 0xff);
}

NoteStyle NoteStyle::ofRow(const QVariantMap &row)
{
    NoteStyle style;
    // An empty row yields 0 for each number and an empty font, so a pane without a note gets the
    // default style and callers need no check of their own.
    style.background = shownColour(row.value(u"background"_s).toInt(), shownColour(standardNoteBackground, {}));
    style.text = shownColour(row.value(u"color"_s).toInt(), QApplication::palette().color(QPalette::WindowText));
    const QString family = row.value(u"font"_s).toString();
    // A family that is not installed on this machine falls back as well, so one note can look
    // different on two machines. The stored name is not touched.
    style.font = QFont(family.isEmpty() || !QFontDatabase::families().contains(family) ? standardFont : family);
    const int size = row.value(u"fontsize"_s).toInt();
    // setPointSize needs a size above 0, so the unset value 0 is replaced by 9.
    style.font.setPointSize(size == 0 ? 9 : size);
    style.font.setBold(listFlagOn(row.value(u"bold"_s)));
    style.font.setItalic(listFlagOn(row.value(u"italic"_s)));
    style.font.setUnderline(listFlagOn(row.value(u"underline"_s)));
    // The key strickout is used in this spelling by SetFont and by the values of a new note too; a
    // change in one place would break the match.
    style.font.setStrikeOut(listFlagOn(row.value(u"strickout"_s)));
    return style;
}

TForm_OA_Note::TForm_OA_Note(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_OA_Note"_s);
    setWindowTitle(u"记事本"_s);
    setMinimumSize(835, 500);
    resize(835, 500);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnNew = toolButton(u"新增"_s, this, u"BtnNew"_s);
    BtnEdit = toolButton(u"修改"_s, this, u"BtnEdit"_s);
    BtnDelete = toolButton(u"删除"_s, this, u"BtnDelete"_s);
    BtnStyle = toolButton(u"设置样式"_s, this, u"BtnStyle"_s);
    BtnExit = toolButton(u"退出"_s, this, u"BtnExit"_s);
    auto *styles = new QMenu(BtnStyle);
    QAction *fontItem = named(styles->addAction(u"字体样式"_s), u"N2"_s);
    QAction *backgroundItem = named(styles->addAction(u"背景颜色"_s), u"N3"_s);
    BtnStyle->setMenu(styles);
    // A click opens the menu at once, so the button itself has no clicked handler; the two menu
    // items do the work.
    BtnStyle->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(BtnNew);
    bar->addWidget(BtnEdit);
    bar->addWidget(BtnDelete);
    bar->addSeparator();
    bar->addWidget(BtnStyle);
    bar->addSeparator();
    bar->addWidget(BtnExit);

    DBGridEh1 = named(new ListView(this), u"DBGridEh1"_s);
    DBGridEh1->setAccessibleName(u"记事列表"_s);
    ListColumn flag { u"属性"_s, u"flag"_s, 50 };
    flag.shownAs = flagWord;
    DBGridEh1->setColumns({ { u"时间"_s, u"opdate"_s, 130 }, ListColumn::sortedAsText(u"记事人"_s, u"by_op"_s, 80),
        flag, ListColumn::sortedAsText(u"标题"_s, u"title"_s, 150) });
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the list held at 456 pixels, the extra width of a larger window goes to the text pane.
    DBGridEh1->setFixedWidth(456);
    // The menu is built from the list's own actions, so adding the refresh action below puts it
    // there and also makes F5 work in this window.
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *refresh = named(new QAction(u"刷新"_s, DBGridEh1), u"N1"_s);
    refresh->setShortcut(Qt::Key_F5);
    DBGridEh1->addAction(refresh);
    DBMemo1 = named(new QTextEdit(this), u"DBMemo1"_s);
    DBMemo1->setAccessibleName(u"记事内容"_s);
    DBMemo1->setReadOnly(true);
    DBMemo1->setAcceptRichText(false);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(DBGridEh1);
    splitter->addWidget(DBMemo1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    connect(BtnNew, &QToolButton::clicked, this, &TForm_OA_Note::NewNote);
    connect(BtnEdit, &QToolButton::clicked, this, &TForm_OA_Note::EditNote);
    connect(BtnDelete, &QToolButton::clicked, this, &TForm_OA_Note::DeleteNote);
    connect(BtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(fontItem, &QAction::triggered, this, &TForm_OA_Note::chooseFont);
    connect(backgroundItem, &QAction::triggered, this, &TForm_OA_Note::chooseBackground);
    connect(refresh, &QAction::triggered, this, &TForm_OA_Note::LoadNotes);
    connect(DBGridEh1, &ListView::currentRowChanged, this, &TForm_OA_Note::showPane);
}

void TForm_OA_Note::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event again when it is restored or reopened; the flag keeps that from
    // reloading the list and moving the current row.
    if (m_started)
        return;
    m_started = true;
    LoadNotes();
}

void TForm_OA_Note::LoadNotes()
{
    // For staff id 7 the condition reads (opid=7) or (opid<>7 and flag=1): all own notes, and of
    // the others' only the shared ones.
    const QString id = QString::number(Session().CurrentStaffId);
    const std::optional<DataSet> rows = QueryTable(
        0, u"v_oa_note"_s, u"*"_s, u"noteid desc"_s, 1, u"(opid="_s + id + u") or (opid<>"_s + id + u" and flag=1)"_s);
    // A failed read leaves the list as it was.
    if (!rows)
        return;
    DBGridEh1->setRows(*rows);
    DBGridEh1->setCurrentRow(rows->isEmpty() ? -1 : 0);
    // Called directly because the row signal need not come when the current row keeps its number
    // while the data behind it is new.
    showPane();
}

QVariantMap TForm_OA_Note::currentNote() const
{
    QVariantMap values;
    // This is the row in the model, not the visible position; the two differ once the list is
    // sorted.
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return values;
    for (const DataSet::Field &field : DBGridEh1->rows()->dataSet().fields())
        values.insert(field.name, DBGridEh1->rows()->value(row, field.name));
    return values;
}

void TForm_OA_Note::showPane()
{
    const QVariantMap note = currentNote();
    const NoteStyle style = NoteStyle::ofRow(note);
    // Starts from the pane's present palette, so roles other than background and text keep their
    // colours.
    QPalette palette = DBMemo1->palette();
    palette.setColor(QPalette::Base, style.background);
    palette.setColor(QPalette::Text, style.text);
    DBMemo1->setPalette(palette);
    DBMemo1->setFont(style.font);
    // The document's default font is set before the text goes in, so the plain text is laid out in
    // the note's font.
    DBMemo1->document()->setDefaultFont(style.font);
    DBMemo1->setPlainText(note.value(u"content"_s).toString());
}

bool TForm_OA_Note::ownCurrent(const QString &action)
{
    // Without a current row opid reads as 0, so the callers test for a row before they ask.
    if (currentNote().value(u"opid"_s).toInt() == Session().CurrentStaffId)
        return true;
    MessageBoxes::information(this, u"该记事信息不是由您所新增，不能"_s + action + u"！"_s);
    return false;
}

void TForm_OA_Note::NewNote()
{
    if (!requireRight(this, u"2101303"_s))
        return;
    TForm_OA_Note_Edit editor(this);
    // Set before exec, as the mode must be known when the dialog appears: 0 enters a new note, 1
    // edits the current one.
    editor.EditMode = 0;
    editor.exec();
}

void TForm_OA_Note::EditNote()
{
    // The order decides what the operator sees: no row ends silently, then the right is checked,
    // and the author last.
    if (DBGridEh1->currentSourceRow() < 0 || !requireRight(this, u"2101304"_s) || !ownCurrent(u"修改"_s))
        return;
    TForm_OA_Note_Edit editor(this);
    editor.EditMode = 1;
    editor.exec();
}

void TForm_OA_Note::DeleteNote()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || !requireRight(this, u"2101305"_s) || !ownCurrent(u"删除"_s))
        return;
    if (!MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    QString message;
    try {
        message = Session().ServerProxy->AA_Delete1({ u"oa_note"_s, ownNoteCondition() }).message;
    } catch (const std::exception &) {
        message = u"删除失败！"_s;
    }
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        return;
    }
    // The row goes only after the server has deleted the note; a refusal or an exception returns
    // above and keeps it listed.
    DBGridEh1->rows()->removeDataRow(row);
    showPane();
}

QString TForm_OA_Note::ownNoteCondition() const
{
    // The server changes a note only where the condition names its author as well.
    return u"noteid="_s + currentNote().value(u"noteid"_s).toString() + u" and opid="_s
        + QString::number(Session().CurrentStaffId);
}

bool TForm_OA_Note::updateNote(const QString &setList)
{
    const QString key = ownNoteCondition();
    QString message;
    try {
        message = Session().ServerProxy->AA_Update1({ u"oa_note"_s, { setList, key, u"noteid<0"_s, key } }).message;
    } catch (const std::exception &) {
        message = u"保存失败！"_s;
    }
    // An empty message means success. SetFont and SetBackground change the row only on true, so a
    // refused update never reaches the model.
    if (message.isEmpty())
        return true;
    MessageBoxes::information(this, message);
    return false;
}

void TForm_OA_Note::chooseFont()
{
    if (DBGridEh1->currentSourceRow() < 0 || !ownCurrent(u"设置"_s))
        return;
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, DBMemo1->font(), this);
    if (!chosen)
        return;
    DBMemo1->setFont(font);
    // The font dialog returns no colour, so the pane's present text colour is passed along and
    // normally counts as unchanged in SetFont.
    SetFont(font, DBMemo1->palette().color(QPalette::Text));
}

void TForm_OA_Note::SetFont(const QFont &font, const QColor &colour)
{
    const QVariantMap note = currentNote();
    const QVariantMap chosen { { u"font"_s, font.family() }, { u"color"_s, storedColour(colour) },
        { u"fontsize"_s, font.pointSize() }, { u"bold"_s, font.bold() }, { u"italic"_s, font.italic() },
        { u"underline"_s, font.underline() }, { u"strickout"_s, font.strikeOut() } };
    // The row's values as shown: the default style stands for 0 and an empty font.
    const NoteStyle shown = NoteStyle::ofRow(note);
    // Going from Tahoma 9 to Tahoma 12 bold sends fontsize=12,bold=-1 and nothing else.
    QStringList sets;
    if (font.family() != shown.font.family())
        sets.append(u"font='"_s + QuoteSql(font.family()) + u"'"_s);
    if (colour != shown.text)
        sets.append(u"color="_s + QString::number(storedColour(colour)));
    if (font.pointSize() != shown.font.pointSize())
        sets.append(u"fontsize="_s + QString::number(font.pointSize()));
    const QList<std::pair<QString, bool>> flags
        = { { u"bold"_s, font.bold() != shown.font.bold() }, { u"italic"_s, font.italic() != shown.font.italic() },
              { u"underline"_s, font.underline() != shown.font.underline() },
              { u"strickout"_s, font.strikeOut() != shown.font.strikeOut() } };
    for (const auto &[field, differs] : flags) {
        if (differs)
            sets.append(field + u"="_s + flagNumber(chosen.value(field).toBool()));
    }
    if (sets.isEmpty() || !updateNote(sets.join(u',')))
        return;
    // The row receives all seven values, including those not sent; these equal what was already
    // shown, so the look stays the same.
    DBGridEh1->rows()->setDataRow(DBGridEh1->currentSourceRow(), chosen);
}

void TForm_OA_Note::chooseBackground()
{
    if (DBGridEh1->currentSourceRow() < 0 || !ownCurrent(u"设置"_s))
        return;
    const QColor colour = QColorDialog::getColor(DBMemo1->palette().color(QPalette::Base), this);
    // A cancelled colour dialog returns an invalid colour.
    if (!colour.isValid())
        return;
    QPalette palette = DBMemo1->palette();
    palette.setColor(QPalette::Base, colour);
    DBMemo1->setPalette(palette);
    SetBackground(colour);
}

void TForm_OA_Note::SetBackground(const QColor &colour)
{
    const int stored = storedColour(colour);
    // Compared with the stored number, not the shown colour: choosing the standard background for
    // a note that stores 0 still sends 14215660.
    if (stored == currentNote().value(u"background"_s).toInt()
        || !updateNote(u"background="_s + QString::number(stored)))
        return;
    DBGridEh1->rows()->setDataRow(DBGridEh1->currentSourceRow(), { { u"background"_s, stored } });
}

void TForm_OA_Note::putNote(const QVariantMap &values, bool append)
{
    DataSetModel *rows = DBGridEh1->rows();
    if (!append) {
        rows->setDataRow(DBGridEh1->currentSourceRow(), values);
        return;
    }
    // The new row must follow the model's field order; a field that values does not name gets an
    // empty QVariant.
    QVariantList row;
    for (const DataSet::Field &field : rows->dataSet().fields())
        row.append(values.value(field.name));
    const int sourceRow = rows->appendDataRow(row);
    // appendDataRow returns a model row, while the list wants a visible one. In a list sorted by
    // title, a note appended as model row 5 may stand at the top, so the index is mapped first.
    DBGridEh1->setCurrentRow(DBGridEh1->sorter()->mapFromSource(rows->index(sourceRow, 0)).row());
}
