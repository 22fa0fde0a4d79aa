/*
 * Lists the operator's copies of notices by folder, shows the current one's text, and starts
 * composing, marking and deleting. A folder choice or a search puts an SQL condition in WhereText,
 * and LoadNotices runs it, fills DBGridEh1 and lets showContent copy the current row's text into
 * Memo1. Marking and deleting go to the server first and then patch the rows already held, without
 * a new query. The compose dialog takes its mode and the answered notice from fields of Session,
 * so these have to be set before it is executed.
 */
#include "office/Oa_notice.h"

#include "office/MessageFolders.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "office/Oa_notice_sendreply.h"
#include "shell/Oa_notice_prompt.h"

#include "FormParts.h"
#include "MessageBoxes.h"

#include "kit/TreeView.h"
#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString noticeCaption = u"内部消息"_s;
const QString newNoticeRight = u"2101203"_s;
const QString deleteNoticeRight = u"2101205"_s;

QString readMark(const QVariant &state)
{
    return listFlagOn(state) ? u"√"_s : QString();
}

// The conditions of the folders on the server's date, in the tree's order: received copies (flag 1, the receiver's)
// and sent copies (flag 0, the sender's), each whole, of today, of yesterday and of this month of every year.
QString folderCondition(int index, int operatorId)
{
    const QString id = QString::number(operatorId);
    // Folders 0 to 3 are received copies and 4 to 7 sent ones, and the remainder by 4 picks the
    // day filter. Folder 6 for operator 7 gives flag=0 and senderid=7, then 6 % 4 = 2, so
    // yesterday.
    const QString owner = index < 4 ? u"flag=1 and recerid="_s + id : u"flag=0 and senderid="_s + id;
    // Style 23 turns a date into yyyy-mm-dd text, which drops the time of day, so comparing the
    // texts compares whole days.
    static const QStringList days = { QString(), u" and convert(nvarchar,senddate,23)=convert(nvarchar,getdate(),23)"_s,
        u" and convert(nvarchar,senddate,23)=convert(nvarchar,getdate()-1,23)"_s,
        u" and Month(senddate)=Month(getdate())"_s };
    // The outer brackets make the condition one term, to which Search can append its own with
    // "and".
    return u"("_s + owner + days.at(index % 4) + u")"_s;
}
}

TForm_OA_Notice::TForm_OA_Notice(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(u"Form_OA_Notice"_s);
    setWindowTitle(noticeCaption);
    // Closing destroys the object, so the window has to live on the heap and no pointer to it may
    // be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(835, 500);
    resize(835, 500);

    Edit1 = named(new QLineEdit(this), u"Edit1"_s);
    Edit1->setAccessibleName(u"查询内容"_s);
    BtnQuery = plainButton(u"查询"_s, this, u"BtnQuery"_s);
    BtnNew = plainButton(u"新增"_s, this, u"BtnNew"_s);
    BtnReply = plainButton(u"回复"_s, this, u"BtnReply"_s);
    BtnDelete = plainButton(u"删除"_s, this, u"BtnDelete"_s);
    BtnExit = plainButton(u"退出"_s, this, u"BtnExit"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(Edit1);
    bar->addWidget(BtnQuery);
    bar->addStretch();
    for (QPushButton *button : { BtnNew, BtnReply, BtnDelete, BtnExit })
        bar->addWidget(button);

    TreeView1 = named(new TreeView(u"类别"_s, this), u"TreeView1"_s);
    QPalette info = TreeView1->palette();
    info.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
    TreeView1->setPalette(info);
    auto *folders = new QTabWidget(this);
    folders->addTab(TreeView1, u"类别"_s);
    folders->setFixedWidth(160);
    // Runs before currentKeyChanged is connected, so filling the tree cannot start a query while
    // the window is still being built.
    buildFolders();

    DBGridEh1 = named(new ListView(this), u"DBGridEh1"_s);
    DBGridEh1->setAccessibleName(u"消息列表"_s);
    ListColumn read { u"已读"_s, u"state"_s, 40 };
    read.shownAs = readMark;
    DBGridEh1->setColumns({ read, ListColumn::sortedAsText(u"发件人"_s, u"by_sender"_s, 100),
        { u"发件时间"_s, u"senddate"_s, 130 }, ListColumn::sortedAsText(u"标题"_s, u"title"_s, 200),
        ListColumn::sortedAsText(u"收件人"_s, u"by_recer"_s, 100), { u"收件时间"_s, u"recdate"_s, 130 } });
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *refresh = named(new QAction(u"刷新"_s, DBGridEh1), u"N1"_s);
    refresh->setShortcut(Qt::Key_F5);
    auto *separator = new QAction(DBGridEh1);
    separator->setSeparator(true);
    auto *deleteAll = named(new QAction(u"全部删除"_s, DBGridEh1), u"N3"_s);
    DBGridEh1->addActions({ refresh, separator, deleteAll });

    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"消息内容"_s);
    Memo1->setReadOnly(true);
    auto *content = new QTabWidget(this);
    content->addTab(Memo1, u"消息内容"_s);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DBGridEh1);
    splitter->addWidget(content);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(folders);
    body->addWidget(splitter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
    chainTabOrder({ Edit1, BtnQuery, BtnNew, BtnReply, BtnDelete, BtnExit, TreeView1, DBGridEh1, Memo1 });

    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_OA_Notice::Search);
    connect(BtnQuery, &QPushButton::clicked, this, &TForm_OA_Notice::Search);
    connect(BtnNew, &QPushButton::clicked, this, &TForm_OA_Notice::NewNotice);
    connect(BtnReply, &QPushButton::clicked, this, &TForm_OA_Notice::Reply);
    connect(BtnDelete, &QPushButton::clicked, this, &TForm_OA_Notice::DeleteCurrent);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(refresh, &QAction::triggered, this, &TForm_OA_Notice::LoadNotices);
    connect(deleteAll, &QAction::triggered, this, &TForm_OA_Notice::DeleteAll);
    // Choosing a folder replaces the whole condition, so an earlier search no longer narrows the
    // list even though its text stays in Edit1.
    connect(TreeView1, &TreeView::currentKeyChanged, this, [this] {
        WhereText = folderWhere(selectedFolder());
        LoadNotices();
    });
    connect(DBGridEh1, &ListView::currentRowChanged, this, &TForm_OA_Notice::showContent);
    // Only a click in the first column, 已读, marks a copy read; selecting a row to read its content
    // does not. The clicked index counts rows as displayed, so it is mapped to the row of the data
    // before MarkRead uses it.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0)
            MarkRead(DBGridEh1->sourceRow(index.row()));
    });
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself, hence the action with
    // that shortcut.
    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
}

void TForm_OA_Notice::buildFolders()
{
    showMessageFolders(TreeView1);
}

int TForm_OA_Notice::selectedFolder() const
{
    return chosenMessageFolder(TreeView1);
}

QString TForm_OA_Notice::folderWhere(int index)
{
    return folderCondition(index, Session().CurrentStaffId);
}

void TForm_OA_Notice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again, for instance when a minimised window is restored. Only the first one
    // loads, so later ones keep the folder, the search and the current row.
    if (m_started)
        return;
    m_started = true;
    // Selects the same rows as folder 1, received today, without needing a folder to be chosen in
    // the tree. The prefix a. relies on the alias LoadNotices gives the view; changing one means
    // changing the other.
    WhereText = u"(flag=1 and recerid="_s + QString::number(Session().CurrentStaffId)
        + u" and convert(nvarchar(20),a.senddate,23)=convert(nvarchar(20),getdate(),23))"_s;
    LoadNotices();
    TreeView1->expandAll();
}

void TForm_OA_Notice::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, noticeCaption);
    QWidget::closeEvent(event);
}

// Runs WhereText as it stands, highest noticeid first. A query without a result leaves the old
// rows on screen, while an empty result clears the list and the content.
void TForm_OA_Notice::LoadNotices()
{
    const std::optional<DataSet> rows = QueryTable(0, u"v_oa_notice a"_s, u"*"_s, u"noticeid desc"_s, 1, WhereText);
    if (!rows)
        return;
    DBGridEh1->setRows(*rows);
    DBGridEh1->setCurrentRow(rows->isEmpty() ? -1 : 0);
    // Called directly so that Memo1 matches the new rows even if the current row number is the
    // same as before and no change is signalled.
    showContent();
}

void TForm_OA_Notice::showContent()
{
    // The row is negative when nothing is current; the memo is then emptied instead of keeping the
    // text of a row that is gone.
    const int row = DBGridEh1->currentSourceRow();
    Memo1->setPlainText(row < 0 ? QString() : DBGridEh1->rows()->value(row, u"content"_s).toString());
}

void TForm_OA_Notice::Search()
{
    // Only the selected folder is searched (the received copies when none is), so a search never leaves the
    // operator's own copies.
    const QString s = QuoteLike(Edit1->text());
    QStringList matches;
    for (const QString &column :
        { u"by_sender"_s, u"senddate"_s, u"title"_s, u"content"_s, u"by_recer"_s, u"by_recercode"_s, u"recdate"_s })
        matches.append(column + u" like '%"_s + s + u"%'"_s);
    const int folder = selectedFolder();
    // The brackets round the "or" list matter: "and" binds tighter, so without them a match in
    // title alone would bring in copies outside the folder, other people's included. The result
    // has the form (flag=1 and recerid=7) and (by_sender like '%abc%' or ...). No chosen folder
    // gives a negative index, which the day list cannot take, so folder 0 stands in.
    WhereText = folderWhere(folder < 0 ? 0 : folder) + u" and ("_s + matches.join(u" or "_s) + u")"_s;
    LoadNotices();
    Edit1->setFocus();
    Edit1->end(false);
}

void TForm_OA_Notice::MarkRead(int sourceRow)
{
    const DataSetModel *rows = DBGridEh1->rows();
    if (sourceRow < 0 || sourceRow >= rows->rowCount())
        return;
    // Sent copies have no read mark to set, and a copy already read keeps the time of its first
    // reading.
    if (rows->value(sourceRow, u"flag"_s).toInt() == 0 || listFlagOn(rows->value(sourceRow, u"state"_s)))
        return;
    if (!markNoticeRead(rows->value(sourceRow, u"noticeid"_s).toInt()))
        return;
    // Reached only after the server call succeeded. The time shown is this computer's clock until
    // the next load brings the stored value.
    DBGridEh1->rows()->setDataRow(sourceRow, { { u"state"_s, true }, { u"recdate"_s, QDateTime::currentDateTime() } });
}

void TForm_OA_Notice::NewNotice()
{
    if (!requireRight(this, newNoticeRight))
        return;
    // -1 makes the dialog open blank, ignoring the Reply values a previous answer may have left in
    // the session.
    Session().ComposeMode = -1;
    TForm_OA_Notice_SendReply compose(this);
    compose.exec();
}

void TForm_OA_Notice::Reply()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    const DataSetModel *rows = DBGridEh1->rows();
    // A copy with flag 0 was sent by the operator, so there is nobody to answer; this is told
    // before the right is checked.
    if (rows->value(row, u"flag"_s).toInt() == 0) {
        MessageBoxes::information(this, u"该消息由您发出，不需回复！"_s);
        return;
    }
    if (!requireRight(this, newNoticeRight))
        return;
    ClientSession &session = Session();
    // The dialog reads these fields when it is shown, so all of them are set before exec.
    session.ComposeMode = 0;
    session.ReplySenderId = rows->value(row, u"senderid"_s).toInt();
    session.ReplyTitle = rows->value(row, u"title"_s).toString();
    session.ReplyContent = rows->value(row, u"content"_s).toString();
    session.ReplySenderName = rows->value(row, u"by_sender"_s).toString();
    session.ReplySendDate = listCellText(rows->value(row, u"senddate"_s));
    TForm_OA_Notice_SendReply compose(this);
    compose.exec();
}

// Returns the message to show, empty when the delete went through; an exception becomes a fixed
// text, so callers test one value only. The owner test is appended with "and", as in noticeid=12
// and ownerid=7, so a condition with a bare "or" would need its own brackets.
QString TForm_OA_Notice::deleteNotices(const QString &condition)
{
    // Only the operator's own copies go: the other side keeps its copy.
    const QString own = u" and ownerid="_s + QString::number(Session().CurrentStaffId);
    try {
        return Session().ServerProxy->AA_Delete1({ u"oa_notice"_s, condition + own }).message;
    } catch (const std::exception &) {
        return u"删除失败！"_s;
    }
}

void TForm_OA_Notice::DeleteCurrent()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0 || !requireRight(this, deleteNoticeRight))
        return;
    if (!MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const int id = DBGridEh1->rows()->value(row, u"noticeid"_s).toInt();
    const QString message = deleteNotices(u"noticeid="_s + QString::number(id));
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        return;
    }
    // Dropping the row locally keeps the rest of the list and its filter; showContent then follows
    // whichever row is current now.
    DBGridEh1->rows()->removeDataRow(row);
    showContent();
}

void TForm_OA_Notice::DeleteAll()
{
    const DataSetModel *rows = DBGridEh1->rows();
    // Stopping on an empty list also avoids building "noticeid in ()", which is not valid SQL.
    if (rows->rowCount() == 0 || !requireRight(this, deleteNoticeRight))
        return;
    if (!MessageBoxes::question(this, u"是否确定删除所有数据？"_s))
        return;
    // By the keys of the listed copies: the list's where text names the view's columns, which the table lacks.
    QStringList ids;
    for (int row = 0; row < rows->rowCount(); ++row)
        ids.append(QString::number(rows->value(row, u"noticeid"_s).toInt()));
    // Rows with keys 31 and 30 give noticeid in (31,30). Notices that arrived since the last load
    // are not listed and so stay.
    const QString message = deleteNotices(u"noticeid in ("_s + ids.join(u',') + u")"_s);
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        return;
    }
    // An empty set with the same fields clears the rows while the list keeps its field names.
    DBGridEh1->setRows(DataSet(rows->dataSet().fields()));
    showContent();
}
