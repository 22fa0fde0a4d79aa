/*
 * Shows the bulletins in a list beside the text of the chosen one, and supplies the row painting
 * and Esc handling declared for office lists. Showing the dialog reads the list, and a change of
 * row refreshes the text. The editor gets the list itself and writes its saves into the rows, and
 * a deletion removes its row locally, so neither reads the bulletins again.
 */
#include "office/Oa_callboard.h"

#include "office/Oa_callboard_edit1.h"

#include "FormParts.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include "MessageBoxes.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QList<ListColumn> bulletinColumns()
{
    // Time columns go through momentText(), so a value kept as a date-time and one kept as text
    // look the same.
    const auto moment = [](const QString &title, const QString &field) {
        ListColumn column { title, field, 125 };
        column.shownAs = momentText;
        return column;
    };
    return { { u"标题"_s, u"title"_s, 150 }, moment(u"发布时间"_s, u"opdate"_s), { u"发布人"_s, u"by_op"_s, 80 },
        moment(u"起始时间"_s, u"startdate"_s), moment(u"截止时间"_s, u"enddate"_s), { u"浏览次数"_s, u"viewcnt"_s, 55 },
        moment(u"更新时间"_s, u"updatetime"_s), { u"更新人"_s, u"by_updateop"_s, 80 } };
}
}

void paintBulletinRows(ListView *list)
{
    // View rows count from 0, so the remainder 1 tints the second, fourth and further even rows.
    // The colour follows the position on screen, not the bulletin.
    list->setRowColour(
        [](int viewRow, int) -> QVariant { return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant(); });
    QPalette palette = list->palette();
    // Both groups are set so that the chosen cell keeps its colours when the window loses
    // activation.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(49, 106, 197));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    list->setPalette(palette);
}

void closeOnEscape(QWidget *form, QToolButton *exit)
{
    auto *escape = new QAction(form);
    escape->setShortcut(Qt::Key_Escape);
    // Esc acts only while the focus is in the form or one of its children, not elsewhere in the
    // main window.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->addAction(escape);
    const auto closeForm = [form] {
        // Inside an MDI area the form's parent is the subwindow, and closing that takes the frame
        // along with the form.
        if (auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            window->close();
        else
            form->close();
    };
    QObject::connect(escape, &QAction::triggered, form, closeForm);
    QObject::connect(exit, &QToolButton::clicked, form, closeForm);
}

TForm_OA_Callboard::TForm_OA_Callboard(QWidget *owner)
    : QDialog(owner),
      SpBtAdd(toolButton(u"      新增    "_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s))
{
    setObjectName(u"Form_OA_Callboard"_s);
    setWindowTitle(u"内部公告"_s);
    setMinimumSize(835, 500);
    QHBoxLayout *tools = controlRow({ SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose }, SpBtClose);
    ListView1->setAccessibleName(u"内部公告"_s);
    ListView1->setColumns(bulletinColumns());
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ListView1->setMinimumWidth(456);
    paintBulletinRows(ListView1);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(u"公告内容"_s);
    auto *body = new QSplitter(this);
    body->addWidget(ListView1);
    body->addWidget(Memo1);
    // Extra width goes to the text pane; the list keeps its stretch of 0.
    body->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(body);
    resize(835, 500);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_OA_Callboard::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TForm_OA_Callboard::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_OA_Callboard::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(ListView1, &ListView::currentRowChanged, this, &TForm_OA_Callboard::showContent);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm_OA_Callboard::SpBtEditClick);
}

void TForm_OA_Callboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window, and must not cause another read. Every show made by the program does read, which
    // resets the chosen row.
    if (!event->spontaneous())
        LoadBulletins();
}

void TForm_OA_Callboard::LoadBulletins()
{
    const std::optional<DataSet> rows = queryRows({ 0, u"v_oa_callboard"_s, u"*"_s, u"callboardid desc"_s, 1, {} });
    if (!rows)
        return;
    ListView1->setRows(*rows);
    // The first row is chosen after a read, or none (-1) when the list is empty.
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
    // Called directly so that the text is right even if setting the row reports no change, as when
    // an empty list stays empty.
    showContent();
}

void TForm_OA_Callboard::showContent()
{
    // The source row is needed because the view can be sorted differently from the data; without a
    // chosen row the text is emptied.
    const int row = ListView1->currentSourceRow();
    Memo1->setPlainText(row < 0 ? QString() : ListView1->rows()->value(row, u"content"_s).toString());
}

void TForm_OA_Callboard::openEditor(int mode)
{
    TForm_OA_Callboard_Edit1 editor(ListView1, this);
    // The mode has to be set before exec(): 0 starts a new bulletin, 1 opens the current row.
    editor.EditMode = mode;
    editor.exec();
    // An edit can change the content without changing the current row, so the text is refreshed
    // whatever the editor did.
    showContent();
}

void TForm_OA_Callboard::SpBtAddClick()
{
    if (requireRight(this, u"2101903"_s))
        openEditor(0);
}

void TForm_OA_Callboard::SpBtEditClick()
{
    // The row is tested first, so without a chosen bulletin the right is not even asked for.
    // Double-clicking the list comes through here too.
    if (ListView1->currentSourceRow() >= 0 && requireRight(this, u"2101904"_s))
        openEditor(1);
}

void TForm_OA_Callboard::SpBtDeleteClick()
{
    const int row = ListView1->currentSourceRow();
    // The checks run from left to right: a chosen row, then the right, then the user's
    // confirmation.
    if (row < 0 || !requireRight(this, u"2101905"_s) || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const int id = ListView1->rows()->value(row, u"callboardid"_s).toInt();
    // The row leaves the list only after the deletion on the server reports success, so a failed
    // one keeps it on screen.
    if (deleteRowsShown(this, u"oa_callboard"_s, u"callboardid=%1"_s.arg(id))) {
        ListView1->rows()->removeDataRow(row);
        showContent();
    }
}
