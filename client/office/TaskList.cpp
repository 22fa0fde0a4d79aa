/*
 * Turns a TaskListShape into the declaration of a bill list and adds the panes that show the
 * selected task. The declaration decides the layout: with a tab, the constructor builds Memo1 and
 * RichEdit1 side by side; without one it hides PageControl1. Memo1 is filled by showContent when
 * the row changes, while the history is turned into HTML by tabHtml. State operations become
 * BillAction rows that send one request for a task.
 */
#include "office/TaskList.h"

#include "FormParts.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString detailCaption = u"事务内容、处理过程"_s;

// " (by_x like '%t%' or by_xcode like '%t%')", "%1" standing for the text.
QString nameOrCode(const QString &name)
{
    // In '%%1%' the outer percent signs are SQL wildcards around the placeholder: "op" searched
    // for 12 becomes (by_op like '%12%' or by_opcode like '%12%').
    return u"(by_"_s + name + u" like '%%1%' or by_"_s + name + u"code like '%%1%')"_s;
}

QString span(const QString &text, const QString &style)
{
    // Only the text is escaped; the style goes in as it is and must not hold a double quote.
    return u"<span style=\""_s + style + u"\">"_s + text.toHtmlEscaped() + u"</span>"_s;
}
} // namespace

BillListDeclaration taskListDeclaration(const TaskListShape &shape)
{
    // State 2 gives "billstate=2", " a.billstate=2" and " and a.billstate=2" for the three uses
    // below; a negative state leaves all three empty, so no state is filtered.
    const QString state = shape.state < 0 ? QString() : u"billstate="_s + QString::number(shape.state);
    BillListDeclaration declaration {
        .objectName = shape.objectName,
        .caption = shape.caption,
        .view = u"v_oa_jobdetail a"_s,
        .keyField = u"jobdetailid"_s,
        .hiddenFields = { u"jobdetailid"_s, u"content"_s, u"result"_s, u"billtype"_s, u"billcode"_s },
        .gridName = shape.caption,
        .shownCondition = state,
        .resetCondition = state.isEmpty() ? QString() : u" a."_s + state,
        .stateSuffix = state.isEmpty() ? QString() : u" and a."_s + state,
        .searchModes = taskSearchModes(),
        .logKind = 19,
    };
    // The object name given here is the one buildDetailPanes looks up, so the two must match.
    if (shape.detailPanes)
        declaration.tabs = { { detailCaption, u"RichEdit1"_s, BillTab::Kind::Text } };
    return declaration;
}

QList<SearchMode> taskSearchModes()
{
    return { { u"按单据编号查询"_s, u"billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u"convert(nvarchar,billdate,23) like '%%1%'"_s },
        { u"按制单人查询"_s, nameOrCode(u"op"_s) }, { u"按事务类别查询"_s, nameOrCode(u"jobtype"_s) },
        { u"按客户名称查询"_s, nameOrCode(u"customer"_s) }, { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s },
        { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s }, { u"按地址查询"_s, u" a.adr like '%%1%'"_s },
        { u"按标题查询"_s, u" a.title like '%%1%'"_s }, { u"按事务内容查询"_s, u" a.content like '%%1%'"_s },
        { u"按处理过程查询"_s, u" a.result like '%%1%'"_s }, { u"按业务部门查询"_s, nameOrCode(u"department"_s) },
        { u"按责任人查询"_s, nameOrCode(u"salesman"_s) },
        { u"按审核日期查询"_s, u"convert(nvarchar,empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, nameOrCode(u"emp"_s) }, { u"按备注查询"_s, u"remark like '%%1%' "_s },
        { u"显示全部"_s, QString() } };
}

QString taskHistoryHtml(const QString &history)
{
    QStringList lines;
    for (const QString &line : history.split(u'\n')) {
        // Histories are stored with CR LF; splitting at LF leaves a CR that would otherwise end up
        // in the HTML.
        const QString text = line.endsWith(u'\r') ? line.chopped(1) : line;
        // "called(09:10)" splits at 6 into a blue "called" and a grey "(09:10)".
        const qsizetype stamp = text.indexOf(u'(');
        if (stamp < 0)
            lines << text.toHtmlEscaped();
        else
            lines << span(text.left(stamp), u"color:#0000ff; font-weight:bold"_s)
                    + span(text.mid(stamp), u"color:#808080"_s);
    }
    // pre-wrap keeps runs of blanks that HTML would fold into one.
    return u"<div style=\"white-space:pre-wrap\">"_s + lines.join(u"<br>"_s) + u"</div>"_s;
}

TaskList::TaskList(BillListDeclaration declaration, QWidget *owner) : BillList(std::move(declaration), owner)
{
    SpeedButton4->hide();
    SpeedButton1->hide();
    gridConfigAction->setVisible(false);
    // The parameter has been moved into the base and hides the method of the same name, so this->
    // is needed to read the stored declaration.
    if (!this->declaration().tabs.isEmpty())
        buildDetailPanes();
    else
        PageControl1->hide();
}

// The content at the left, half the width, the history filling the rest, on the one tab.
void TaskList::buildDetailPanes()
{
    RichEdit1 = tabText(u"RichEdit1"_s);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // removeTab does not delete the page, so RichEdit1 lives on and can move into the splitter
    // that takes the tab's place.
    PageControl1->removeTab(0);
    auto *panes = named(new QSplitter(PageControl1), u"Splitter3"_s);
    Memo1 = named(new QPlainTextEdit(panes), u"Memo1"_s);
    Memo1->setAccessibleName(u"事务内容"_s);
    Memo1->setReadOnly(true);
    RichEdit1->setAccessibleName(u"处理过程"_s);
    panes->addWidget(Memo1);
    panes->addWidget(RichEdit1);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 1);
    PageControl1->addTab(panes, detailCaption);
    connect(ListView1, &ListView::currentRowChanged, this, &TaskList::showContent);
    // A batch that took the last row off leaves no task to show.
    connect(ListView1->rows(), &QAbstractItemModel::rowsRemoved, this, &TaskList::showContent);
}

void TaskList::showContent()
{
    if (!Memo1)
        return;
    // With no rows or no current row the value is -1, which empties both panes. For a real row
    // only the content is set here.
    const int sourceRow = ListView1->count() == 0 ? -1 : ListView1->currentSourceRow();
    Memo1->setPlainText(sourceRow < 0 ? QString() : rowText(sourceRow, u"content"_s).replace(u"\r\n"_s, u"\n"_s));
    if (sourceRow < 0)
        RichEdit1->clear();
}

QString TaskList::tabHtml(const BillTab &, int sourceRow) const
{
    return taskHistoryHtml(rowText(sourceRow, u"result"_s));
}

std::optional<DataSet> TaskList::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    std::optional<DataSet> rows = BillList::fetchRows(pagingMode, page, where, bound);
    // Cleared only after a successful fetch; when it fails, the old rows' content stays.
    if (rows && Memo1)
        Memo1->clear();
    return rows;
}

BillAction TaskList::operation(
    TaskOperation operation, const QString &objectName, const QString &caption, const QString &right, ActionPlace place)
{
    // Undoing an audit is the one operation not flagged as taking its tasks off the list.
    const bool removes = operation != TaskOperation::Unaudit;
    // The caption forms both texts: 删除 asks 是否确定删除？ and fails with 删除失败！. The callback receives a
    // source row, so billId must translate it to the task's key.
    BillAction batch { u"是否确定"_s + caption + u"？"_s, caption + u"失败！"_s, removes,
        [this, operation](int sourceRow) { return sendTaskOperation(operation, billId(sourceRow)); } };
    return placed(std::move(batch), objectName, caption, right, place);
}
