/*
 * Lists short messages through the BillList template, with a folder tree at the side that narrows
 * the rows by SQL where text. queryDeclaration gives the template its view, fields and search
 * modes. A folder click loads the folder's filter by itself, a search appends that filter to its
 * own condition, and showing everything still stays inside the chosen folder. New messages and
 * replies go through a modal TForm_OA_Sms_Send1.
 */
#include "office/Oa_sms_query1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/TreeView.h"
#include "office/MessageFolders.h"
#include "office/Oa_sms_send1.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Both a new message and a reply ask for this right.
const QString newRight = u"2100803"_s;

int operatorId()
{
    return Session().CurrentStaffId;
}

// The messages of a day of the server's clock (0 today, -1 yesterday) by their whole time, from the day's start
// to the next day's, so that the index of the column reads the day.
QString sameDay(const QString &column, int day)
{
    // Style 23 gives the date alone as yyyy-mm-dd. The offset is written with its sign, so -1
    // yields getdate()-1 and 1 yields getdate()+1. For day -1 the range runs from getdate()-1 up
    // to, but not including, today's date.
    const auto dayText = [](int offset) {
        return u"convert(nvarchar,getdate()"_s + (offset == 0 ? QString() : QString::asprintf("%+d", offset))
            + u",23)"_s;
    };
    return u"a."_s + column + u">="_s + dayText(day) + u" and a."_s + column + u'<' + dayText(day + 1);
}

BillListDeclaration queryDeclaration()
{
    const QString id = QString::number(operatorId());
    // The order of searchModes matters: searchCondition takes entry 3 as the search over three
    // fields, and the constructor treats the last entry as the one that shows everything. In a
    // condition %1 takes the search text, so 138 turns '%%1%' into '%138%'.
    return { .objectName = u"Form_OA_Sms_Query1"_s,
        .caption = u"短信查询"_s,
        .view = u"v_oa_sms a"_s,
        .keyField = u"smsid"_s,
        .codeField = u"mobile"_s,
        .hiddenFields = { u"smsid"_s, u"content"_s, u"mobile"_s },
        .gridName = u"短信查询"_s,
        .shownCondition = u"(opid="_s + id + u"  and "_s + sameDay(u"createdate"_s, 0) + u')',
        .searchModes = { { u"按手机号码查询"_s, u"a.mobile like '%%1%' "_s },
            { u"按短信内容查询"_s, u"a.content like '%%1%' "_s }, { u"按接收人查询"_s, u"a.linkman like '%%1%' "_s },
            { u"模糊查询"_s, u"(a.mobile like '%%1%' or a.content like '%%1%' or a.linkman like '%%1%') "_s },
            { u"显示全部"_s, {} } },
        .tabs = { { .caption = u"短信内容"_s, .objectName = u"Memo1"_s, .kind = BillTab::Kind::Text } } };
}
}

TForm_OA_Sms_Query1::TForm_OA_Sms_Query1(QWidget *owner) : BillList(queryDeclaration(), owner)
{
    // 查询 while 显示全部 is the search field does nothing, whatever the text.
    const auto search = [this] {
        if (ComboBox1->currentIndex() != ComboBox1->count() - 1)
            quickSearch();
    };
    // Connections from these signals to this object are dropped first; one left over from the base
    // class would run its search beside the new handler and get past the check above.
    disconnect(SpeedButton3, &QToolButton::clicked, this, nullptr);
    disconnect(Edit1, &QLineEdit::returnPressed, this, nullptr);
    connect(SpeedButton3, &QToolButton::clicked, this, search);
    connect(Edit1, &QLineEdit::returnPressed, this, search);
    SpeedButton4->hide();
    SpdOperator->hide();
    SpeedButton1->hide();
    operatorLogAction->setVisible(false);
    // The name must match the objectName of the tab in queryDeclaration.
    Memo1 = tabText(u"Memo1"_s);
    addActions({
        { .objectName = u"SpBtAdd"_s, .caption = u"新增"_s, .run = [this] { SpBtAddClick(); } },
        { .objectName = u"SpBtEdit"_s, .caption = u"回复"_s, .run = [this] { SpBtEditClick(); } },
        placed({ .question = u"是否确定删除？"_s,
                   .errorText = u"删除失败！"_s,
                   .send =
                       [this](int sourceRow) {
                           // The where text names one message by its key, such as smsid=17.
                           return Session().ServerProxy->AA_Delete1(
                               RowDeleteRequest { u"oa_sms"_s, u"smsid="_s + rowText(sourceRow, u"smsid"_s) });
                       } },
            u"SpBtDelete"_s, u"删除"_s, u"2100805"_s),
    });

    TreeView1 = named(new TreeView(u"类别"_s, this), u"TreeView1"_s);
    TreeView1->setBackgroundRole(QPalette::ToolTipBase);
    auto *folders = named(new QTabWidget(this), u"PageControl2"_s);
    folders->setAccessibleName(u"类别"_s);
    folders->addTab(TreeView1, u"类别"_s);
    folders->setMinimumWidth(160);
    addSidePanel(folders);
    showMessageFolders(TreeView1);
    // Opens on 发件箱 / 今天, which the first page lists.
    TreeView1->selectKey(6);
    // The view emits clicked for the mouse and not for a selection made in code, so selectKey
    // above starts no load of its own.
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_OA_Sms_Query1::TreeView1Click);
}

// Folders 0 to 3 go by billstate and recdate, whoever the operator is; 4 to 7 go by his opid and
// createdate. For operator 12, folder 4 gives (a.opid=12). Each text is bracketed so that it can
// be joined with other conditions.
QString TForm_OA_Sms_Query1::folderFilter(int index, int operatorId)
{
    const QString opid = u"a.opid="_s + QString::number(operatorId);
    const QString month = u"Month(a.%1)=Month(getdate())"_s;
    switch (index) {
    case 0:
        return u"(a.billstate=3)"_s;
    case 1:
        return u"(a.billstate=3 and "_s + sameDay(u"recdate"_s, 0) + u')';
    case 2:
        return u"(a.billstate=3 and "_s + sameDay(u"recdate"_s, -1) + u')';
    case 3:
        return u"(a.billstate=3 and "_s + month.arg(u"recdate"_s) + u')';
    case 4:
        return u'(' + opid + u')';
    case 5:
        return u'(' + opid + u" and "_s + sameDay(u"createdate"_s, 0) + u')';
    case 6:
        return u'(' + opid + u" and "_s + sameDay(u"createdate"_s, -1) + u')';
    case 7:
        return u'(' + opid + u" and "_s + month.arg(u"createdate"_s) + u')';
    default:
        // An index outside the folders, such as -1 for none chosen, puts no restriction on the
        // list.
        return {};
    }
}

// The text opens with "and" because it follows another condition; without a folder it is empty and
// the condition stands alone.
QString TForm_OA_Sms_Query1::folderSuffix(int index, int operatorId)
{
    if (index == 0)
        return u" and (a.billstate=3 )"_s;
    const QString filter = folderFilter(index, operatorId);
    return filter.isEmpty() ? QString() : u" and "_s + filter;
}

int TForm_OA_Sms_Query1::folder() const
{
    return chosenMessageFolder(TreeView1);
}

void TForm_OA_Sms_Query1::TreeView1Click()
{
    // A negative folder leaves the list as it is. The click loads by the folder alone, so a text
    // still standing in the search box has no part in it.
    if (folder() >= 0)
        loadFirstPage(folderFilter(folder(), operatorId()));
}

QString TForm_OA_Sms_Query1::searchCondition(const QString &text) const
{
    // Without a search field the text is looked for in all three, as 模糊查询 does.
    QString condition = BillList::searchCondition(text);
    // A combo box without a selection has index -1. Entry 3 then replaces what the base class
    // returned, and arg fills each %1 in it with the quoted text.
    if (ComboBox1->currentIndex() < 0 && !text.isEmpty())
        condition = declaration().searchModes.at(3).condition.arg(QuoteSql(text));
    return condition + folderSuffix(folder(), operatorId());
}

QString TForm_OA_Sms_Query1::showAllCondition() const
{
    // Here the filter is the whole condition, so it comes without the leading "and".
    return folderFilter(folder(), operatorId());
}

QString TForm_OA_Sms_Query1::tabHtml(const BillTab &, int sourceRow) const
{
    // A received text keeps its lines.
    QString text = rowText(sourceRow, u"content"_s);
    text.replace(u"\r\n"_s, u"\n"_s);
    // Escaping has to come before the line breaks are turned into tags, or the tags themselves
    // would be escaped and shown as text.
    return text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
}

void TForm_OA_Sms_Query1::SpBtAddClick()
{
    if (!requireRight(this, newRight))
        return;
    TForm_OA_Sms_Send1 send(this);
    send.exec();
}

void TForm_OA_Sms_Query1::SpBtEditClick()
{
    const int sourceRow = ListView1->currentSourceRow();
    // The row is tested first, so without a selected message the right is not even asked for.
    if (sourceRow < 0 || !requireRight(this, newRight))
        return;
    TForm_OA_Sms_Send1 send(this);
    // Just the number is carried over; the receiver's name is left for the operator to type.
    send.Edit5->setText(rowText(sourceRow, u"mobile"_s));
    send.exec();
}
