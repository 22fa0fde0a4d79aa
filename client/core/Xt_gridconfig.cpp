/*
 * Edits one grid's column layout for the logged-in operator. The left list shows the columns on
 * offer, the right one the chosen columns in their order; buttons, double clicks and drags all end
 * in a few methods that change the right list's rows. The two edits write caption and width
 * straight into its current line, so the rows are the only copy of the layout being edited. Saving
 * turns them into a request; restoring and copying work on the layouts stored on the server.
 */
#include "core/Xt_gridconfig.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_showbillinfo.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "kit/ListView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// These texts are also the editor's state: CopyClick compares the label with DefaultState, so the
// label must be set from these constants.
const QString TForm_XT_GridConfig::DefaultState = u"(配置状态：系统默认)"_s;
const QString TForm_XT_GridConfig::CustomState = u"(配置状态：自定义)"_s;

namespace {
// Positions of a line's values. The columns in makeList and the fields in fill must keep this
// order, since lines are read and written by these numbers.
enum LineColumn { SystemCaption, Caption, Width, Field, Alignment };

// Both lists get the same five columns, so a row can be put from one into the other unchanged. The
// field name and the alignment travel along in hidden columns.
ListView *makeList(QWidget *owner, const QString &name, const QString &secondCaption, QColor oddLines)
{
    auto *list = named(new ListView(owner), name);
    list->setAccessibleName(name == u"ListView1" ? u"备选列"_s : u"已选列"_s);
    list->setColumns({ { u"系统列名"_s, u"defaultcaption"_s, 120 }, { secondCaption, u"colcaption"_s, 120 },
        { u"列宽"_s, u"colwidth"_s, 60, Qt::AlignCenter }, { QString(), u"colname"_s, 0 },
        { QString(), u"alignment"_s, 0 } });
    list->setColumnHidden(Field, true);
    list->setColumnHidden(Alignment, true);
    // View rows count from 0, so the second, fourth and later even lines are tinted; an empty
    // variant leaves the others in the default colour.
    list->setRowColour([oddLines](int viewRow, int) { return viewRow % 2 ? QVariant(oddLines) : QVariant(); });
    list->setRowsDraggable(true);
    QPalette palette = list->palette();
    // Set for both groups, so the highlighted line looks the same when the window is not the
    // active one.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    list->setPalette(palette);
    return list;
}

QToolButton *makeButton(QWidget *owner, const QString &name, const QString &caption)
{
    auto *button = toolButton(caption, owner, name);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// The proxy's reply message, or the fallback text when the call failed.
template<typename Call> QString replyOf(Call call, const QString &fallback)
{
    // Callers read an empty message as success, so the fallback must not be empty, or a failed
    // call would pass for a stored change.
    try {
        return call().message;
    } catch (const std::exception &) {
        return fallback;
    }
}
}

TForm_XT_GridConfig::TForm_XT_GridConfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_GridConfig"_s);
    setWindowTitle(u"表格列配置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ListView1 = makeList(this, u"ListView1"_s, u"系统列名"_s, QColor(231, 242, 245));
    ListView1->setToolTip(u"双击或鼠标直接拖动到已选列"_s);
    ListView2 = makeList(this, u"ListView2"_s, u"自定义列名"_s, QColor(255, 240, 244));
    Label4 = new QLabel(u"备选列(0)："_s, this);
    Label4->setObjectName(u"Label4"_s);
    Label7 = new QLabel(u"已选列(0)："_s, this);
    Label7->setObjectName(u"Label7"_s);
    Label1 = new QLabel(DefaultState, this);
    Label1->setObjectName(u"Label1"_s);
    SpeedButton1 = makeButton(this, u"SpeedButton1"_s, u"添加(&A)"_s);
    SpeedButton2 = makeButton(this, u"SpeedButton2"_s, u" 删除(&R)"_s);
    SpeedButton3 = makeButton(this, u"SpeedButton3"_s, u"上移(&U)"_s);
    SpeedButton4 = makeButton(this, u"SpeedButton4"_s, u"下移(&D)"_s);
    SpeedButton6 = makeButton(this, u"SpeedButton6"_s, u"复制操作员列配置>>"_s);
    SpeedButton7 = makeButton(this, u"SpeedButton7"_s, u"恢复系统默认列配置>>"_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit1 = new QLineEdit(u"0"_s, this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setToolTip(u"输入已选列宽度"_s);
    BitBtn1 = plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4 })
        middle->addWidget(button);
    middle->addStretch();
    auto *edits = new QHBoxLayout;
    edits->addWidget(new QLabel(u"自定义列名："_s, this));
    edits->addWidget(Edit2);
    edits->addWidget(new QLabel(u"列宽："_s, this));
    edits->addWidget(Edit1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(SpeedButton6);
    bottom->addWidget(SpeedButton7);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn3);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Label7, 0, 2);
    grid->addWidget(ListView1, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(ListView2, 1, 2);
    grid->addLayout(edits, 2, 2);
    grid->addLayout(bottom, 3, 0, 1, 3);
    setFixedSize(829, 468);

    for (ListView *list : { ListView1, ListView2 }) {
        // The signal names only the target, so the source list is captured. One handler then
        // serves drags in either direction and within a list.
        connect(list, &ListView::rowDragged, this,
            [this, list](int line, ListView *target, int row) { DropLine(list, line, target, row); });
    }
    Edit2->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_XT_GridConfig::AddClick);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_XT_GridConfig::AddClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_XT_GridConfig::RemoveClick);
    connect(ListView2, &QAbstractItemView::doubleClicked, this, &TForm_XT_GridConfig::RemoveClick);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { MoveClick(-1); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { MoveClick(1); });
    connect(ListView2, &ListView::currentRowChanged, this, &TForm_XT_GridConfig::chosenChanged);
    // textEdited comes from the operator's typing only, not from setText(), so filling the edits
    // from a line does not write back into it.
    connect(Edit2, &QLineEdit::textEdited, this, &TForm_XT_GridConfig::captionEdited);
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_XT_GridConfig::widthEdited);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm_XT_GridConfig::CopyClick);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm_XT_GridConfig::RestoreClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// GridName has to be set before the first show. Later shows return early, as loading again would
// discard the operator's changes.
void TForm_XT_GridConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    fill(ListView1, ColumnLayouts::readLocal(u"g_config"_s, GridName));
    // A layout that cannot be read counts as none: the editor starts from the default.
    const std::optional<ColumnLayout> own = ColumnLayouts::readOwn(GridName);
    // An own layout without rows is treated like none, so the right list then starts from the
    // default columns.
    if (own && !own->isEmpty()) {
        fill(ListView2, *own);
        Label1->setText(CustomState);
    } else {
        fill(ListView2, ColumnLayouts::readLocal(u"g_default"_s, GridName));
        Label1->setText(DefaultState);
    }
}

// Replaces all lines of the list. The first line becomes current, so the buttons have something to
// act on; an empty layout leaves no line to select.
void TForm_XT_GridConfig::fill(ListView *list, const ColumnLayout &layout)
{
    DataSet lines;
    lines.addField(u"defaultcaption"_s, DataSet::FieldType::Text);
    lines.addField(u"colcaption"_s, DataSet::FieldType::Text);
    lines.addField(u"colwidth"_s, DataSet::FieldType::Int);
    lines.addField(u"colname"_s, DataSet::FieldType::Text);
    lines.addField(u"alignment"_s, DataSet::FieldType::Int);
    for (const ColumnLayoutRow &row : layout)
        lines.appendRow({ row.defaultcaption, row.colcaption, row.colwidth, row.colname, row.alignment });
    list->setRows(std::move(lines));
    if (list->count() > 0)
        list->setCurrentRow(0);
    refresh();
}

// The field name identifies a column throughout the editor, because captions can be changed by the
// operator.
QString TForm_XT_GridConfig::fieldOf(const ListView *list, int line)
{
    return list->text(line, Field);
}

// The line number is stored as the first value, so the order on screen becomes the order of the
// layout: the top line gets 0. A width or alignment that is not a number is read as 0.
ColumnLayout TForm_XT_GridConfig::ChosenColumns() const
{
    ColumnLayout layout;
    for (int i = 0; i < ListView2->count(); ++i) {
        layout.append({ i, fieldOf(ListView2, i), ListView2->text(i, SystemCaption), ListView2->text(i, Caption),
            ListView2->text(i, Width).toInt(), ListView2->text(i, Alignment).toInt() });
    }
    return layout;
}

// Refuses a line that does not exist and a column already chosen, compared by field name, so no
// column enters the right list twice through here. The left list keeps its line.
void TForm_XT_GridConfig::insertChosen(int line, int row)
{
    if (line < 0 || line >= ListView1->count() || ListView2->rowOf(Field, fieldOf(ListView1, line)) >= 0)
        return;
    // The count itself is allowed and means the end: with 3 lines, row 7 becomes 3 and the column
    // is appended.
    const int at = std::clamp(row, 0, ListView2->count());
    ListView2->rows()->insertDataRow(at, ListView1->rows()->dataSet().row(ListView1->sourceRow(line)));
    ListView2->setCurrentRow(at);
    ListView2->setFocus();
    ListView2->scrollTo(ListView2->model()->index(at, 0));
    refresh();
}

// `to` is the line's final position, counted after the removal: moving 0 to 2 in A, B, C, D leaves
// B, C, D and then gives B, C, A, D. Both numbers must be existing lines, which the callers check.
void TForm_XT_GridConfig::moveChosen(int from, int to)
{
    // Copied first, as the row is gone from the data after the removal.
    const QVariantList line = ListView2->rows()->dataSet().row(from);
    ListView2->rows()->removeDataRow(from);
    ListView2->rows()->insertDataRow(to, line);
    ListView2->setCurrentRow(to);
    refresh();
}

// Without a current line the row is -1, which insertChosen refuses.
void TForm_XT_GridConfig::AddClick()
{
    insertChosen(ListView1->currentIndex().row(), ListView2->count());
}

// The line's own caption and width go with it; adding the column again brings the values of the
// left list.
void TForm_XT_GridConfig::RemoveClick()
{
    const int line = ListView2->currentIndex().row();
    if (line >= 0) {
        ListView2->rows()->removeDataRow(line);
        refresh();
    }
}

void TForm_XT_GridConfig::MoveClick(int step)
{
    const int from = ListView2->currentIndex().row();
    const int to = from + step;
    // Both ends need a test: the first line moved up gives -1, the last moved down gives the
    // count. Without a current line, a step down would give the valid target 0, so `from` is
    // tested too.
    if (from < 0 || to < 0 || to >= ListView2->count())
        return;
    moveChosen(from, to);
}

// The pair of lists decides: left to right adds, right to right moves, right to left removes, and
// a drop of the left list on itself does nothing. A move is limited to count - 1, since the list
// is one shorter once the line is out: with 4 lines, a drop at row 4 becomes 3, the end. The line
// test also ensures that the list is not empty there, so the limit is not negative.
void TForm_XT_GridConfig::DropLine(ListView *source, int line, ListView *target, int row)
{
    if (!source || !target || line < 0 || line >= source->count())
        return;
    if (source == ListView1 && target == ListView2) {
        insertChosen(line, row);
    } else if (source == ListView2 && target == ListView2) {
        // The line is taken out, then put in at the drop row (or at the end).
        moveChosen(line, std::clamp(row, 0, ListView2->count() - 1));
        ListView2->setFocus();
        ListView2->scrollTo(ListView2->currentIndex());
    } else if (source == ListView2 && target == ListView1) {
        ListView2->rows()->removeDataRow(line);
        refresh();
    }
}

void TForm_XT_GridConfig::chosenChanged()
{
    const int line = ListView2->currentIndex().row();
    if (line < 0)
        return;
    // While this is set, the edit handlers return at once, so showing a line cannot change it.
    m_showing = true;
    Edit2->setText(ListView2->text(line, Caption));
    Edit1->setText(ListView2->text(line, Width));
    m_showing = false;
}

// Each keystroke goes into the current line, so saving needs no separate step to take over the
// edit. Erasing "abc" from the end stores "ab", then "a"; the empty text is skipped, so the line
// keeps "a" until something new is typed.
void TForm_XT_GridConfig::captionEdited(const QString &text)
{
    // An empty caption keeps the line's previous one.
    if (m_showing || text.isEmpty())
        return;
    if (const int line = ListView2->currentIndex().row(); line >= 0)
        ListView2->rows()->setValue(line, Caption, text);
}

// Anything that is not a whole number from 0 up, the empty text included, is replaced by 80 at
// once: "12x" and "-5" both end as 80, while "0" is accepted.
void TForm_XT_GridConfig::widthEdited(const QString &text)
{
    if (m_showing)
        return;
    bool ok = false;
    const int width = text.trimmed().toInt(&ok);
    if (!ok || width < 0)
        Edit1->setText(u"80"_s);
    // Read from the edit and not from `text`, because the edit may just have been corrected to 80.
    if (const int line = ListView2->currentIndex().row(); line >= 0)
        ListView2->rows()->setValue(line, Width, Edit1->text().trimmed().toInt());
}

// Has to follow each change in the number of lines, since the labels do not follow the lists by
// themselves.
void TForm_XT_GridConfig::refresh()
{
    Label4->setText(u"备选列("_s + QString::number(ListView1->count()) + u")："_s);
    Label7->setText(u"已选列("_s + QString::number(ListView2->count()) + u")："_s);
}

// On a refusal or a failed call the message is shown and the editor stays open with the lines
// untouched, so the operator can try again.
bool TForm_XT_GridConfig::SaveClick()
{
    if (ListView2->count() == 0) {
        InfoBox(u"已选列不能为空，请添加！"_s);
        return false;
    }
    const ColumnLayout layout = ChosenColumns();
    const ColumnLayoutSave request = ColumnLayouts::saveRequest(Session().CurrentStaffId, GridName, layout);
    const QString message = replyOf([&] { return Session().ServerProxy->XT_ColCfg(request); }, u"保存失败！"_s);
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    // Set before the dialog closes, as ConfigGridColumns reads it as soon as exec() returns.
    Saved = true;
    accept();
    return true;
}

// Deletes the operator's stored rows for this grid. The right list is refilled only after the
// server has confirmed, so a failure leaves lines and label as they were. Any message from the
// server counts as a failure, but the fixed text is shown in its place.
void TForm_XT_GridConfig::RestoreClick()
{
    if (!MessageBoxes::question(this, u"是否确定恢复系统默认列配置？"_s))
        return;
    const RowDeleteRequest request { u"aa_stafflvcfg"_s,
        ColumnLayouts::ownRowsCondition(Session().CurrentStaffId, GridName) };
    const QString failed = u"恢复系统默认列配置失败！"_s;
    if (!replyOf([&] { return Session().ServerProxy->AA_Delete1(request); }, failed).isEmpty()) {
        InfoBox(failed);
        return;
    }
    fill(ListView2, ColumnLayouts::readLocal(u"g_default"_s, GridName));
    Label1->setText(DefaultState);
}

// The request carries only the two staff ids and the grid name, not the lines on screen, so
// changes that have not been saved are not part of the copy.
void TForm_XT_GridConfig::CopyClick()
{
    if (Label1->text() == DefaultState) {
        InfoBox(u"当前为系统默认列配置，不能复制！"_s);
        return;
    }
    if (!MessageBoxes::question(this, u"复制操作员列配置将删除原有操作员的列配置，是否继续？"_s))
        return;
    QString failures;
    const int own = Session().CurrentStaffId;
    // value_or() returns a list of its own, which the loop keeps alive. A failed copy does not
    // stop the rest: its message is collected under the staff member's name and shown at the end.
    for (const PickedStaff &staff : pickStaff(this, 3).value_or(QList<PickedStaff>())) {
        const ColumnLayoutCopy request { own, staff.id, GridName };
        const QString message = replyOf([&] { return Session().ServerProxy->XT_ColCopy(request); }, u"复制失败！"_s);
        if (!message.isEmpty())
            failures += TForm_AA_ShowBillInfo::FailureLine(staff.name, message);
    }
    if (failures.isEmpty()) {
        InfoBox(u"复制成功！"_s);
        return;
    }
    TForm_AA_ShowBillInfo list(this);
    list.Memo1->setPlainText(failures);
    list.exec();
}

// Enter in the caption edit, on the main keys or the keypad, moves on to the width. Returning true
// consumes the key; otherwise it could reach the dialog, where QDialog takes Enter as a press of
// the default button.
bool TForm_XT_GridConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
