/*
 * Records a customer visit for a delivery, installation or repair bill selected in the caller's
 * list. The first showing loads the tree of visit contents for SourceKind and then the bill, whose
 * values fill the read-only boxes and propose the visit's own. Confirming runs refuseVisit, then
 * saveVisit, which sends the head columns and the ticked contents in one request. After a save the
 * user may go on to the caller's next row, which reloads the boxes; Saved remembers that something
 * was recorded for when the dialog closes.
 */
#include "office/Vi_visit.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "office/RecordDialogs.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int visitNumbering = 16;
// Compared with the length of the box's text: 500 characters pass, 501 are refused.
constexpr qsizetype textLimit = 500;

// The source bills by source kind (1 delivery, 2 installation, 3 repair): view, key and the fields shown. A delivery
// carries no needs-a-visit flag.
struct VisitSource
{
    QString view;
    QString key;
    QString fields;
};

// Kinds other than 2 and 3 fall through to the delivery view. The key must be among the fields and
// also serves to filter and sort the query in LoadVisitSource.
VisitSource sourceOf(int kind)
{
    const QString shown = u"by_customer,linkman,phone,adr,billcode,"_s;
    if (kind == 2)
        return { u"v_is_install"_s, u"installid"_s, shown + u"needvisit,installid"_s };
    if (kind == 3)
        return { u"v_rp_repair"_s, u"repairid"_s, shown + u"needvisit,repairid"_s };
    return { u"v_ex_express"_s, u"expressid"_s, shown + u"expressid"_s };
}

QString text(const DataSet &rows, const QString &field)
{
    // A missing bill gives empty texts, so a box is blanked instead of keeping the previous bill's
    // value.
    return rows.rowCount() == 0 ? QString() : rows.value(0, field).toString();
}

} // namespace

TForm_VI_Visit::TForm_VI_Visit(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_VI_Visit"_s);
    setWindowTitle(u"回访客户"_s);
    Edit1 = shownRecordBox(this, u"Edit1"_s, u"客户名称"_s);
    Edit2 = shownRecordBox(this, u"Edit2"_s, u"联系人"_s);
    Edit3 = shownRecordBox(this, u"Edit3"_s, u"联系电话"_s);
    Edit5 = shownRecordBox(this, u"Edit5"_s, u"地址"_s);
    Edit4 = shownRecordBox(this, u"Edit4"_s, u"业务单号"_s);
    CheckBox1 = repairFlagBox(this, u"CheckBox1"_s, u"需回访标志"_s);
    CheckBox1->setEnabled(false);
    Edit6 = shownRecordBox(this, u"Edit6"_s, u"回访单号"_s);
    DateTimePicker1 = named(new QDateEdit(QDate::currentDate(), this), u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DateTimePicker1->setAccessibleName(u"回访日期"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"回访部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"回访员"_s);
    BoxVisittype = repairLookupBox(this, u"BoxVisittype"_s, u"回访形式"_s);
    Edit7 = repairLineBox(this, u"Edit7"_s, u"被回访人"_s);
    TreeView1 = named(new TreeView(u"回访内容"_s, this), u"TreeView1"_s);
    // The names match the fields LoadVisitTree creates: node is the key, name the text and
    // parentnode the link to the title.
    TreeView1->setFields({ u"node"_s, u"name"_s, {}, u"parentnode"_s });
    TreeView1->nodes()->setCheckable(true);
    // A click leaves at most one content ticked under a title.
    TreeView1->setMouseCheckRule(TreeView::MouseCheckRule::OneLeafPerParent);
    TreeView1->setToolTip(u"单击右键操作"_s);
    TreeView1->setBackgroundRole(QPalette::ToolTipBase);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1 = recordMemo(this, u"Memo1"_s, u"客户意见"_s);
    Memo2 = recordMemo(this, u"Memo2"_s, u"备注"_s);

    auto *layout = new QVBoxLayout(this);
    // The boxes must exist before headPanel places them, and bottomBar creates the buttons that
    // are connected further down.
    layout->addWidget(headPanel(), 1);
    layout->addWidget(bottomBar());
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    const auto item = [this](const QString &caption, const QString &name, const std::function<void()> &run) {
        QAction *action = named(PopupMenu1->addAction(caption), name);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    QAction *refresh = item(u"刷新"_s, u"N6"_s, [this] { LoadVisitTree(); });
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // Adding the action to the dialog as well lets F5 work while the menu is closed.
    addAction(refresh);
    item(u"展开全部"_s, u"N8"_s, [this] { TreeView1->expandAll(); });
    item(u"只显示第一级"_s, u"N9"_s, [this] { TreeView1->collapseAll(); });
    // The tree reports the point in its viewport's coordinates, so it is mapped from the viewport
    // and not from the tree.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });

    Lookups = new WorkOrderLookup(this);
    // These three boxes are chained here, department to visitor to visit type to Edit7, and
    // therefore have no entry in eventFilter's order.
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Visitor, BoxSalesman, { BoxVisittype });
    Lookups->add(HeadLookup::VisitType, BoxVisittype, { Edit7 });
    // The same eight boxes that start a pair in eventFilter's order; a box added there needs the
    // filter here as well. The casts give the list one common type.
    for (QWidget *box : { static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3),
             static_cast<QWidget *>(Edit5), static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit6),
             static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(Edit7) })
        box->installEventFilter(this);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { MoveCaller(-1); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { MoveCaller(1); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_VI_Visit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    fixAndCentre(this, 829, 475);
}

QWidget *TForm_VI_Visit::headPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    QGridLayout *grid = add.layout();
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [](const QString &caption) { return new QLabel(caption); };
    add(0, 0, label(u"客户名称："_s), Edit1);
    add(0, 1, label(u"联系人："_s), Edit2);
    add(0, 2, label(u"联系电话："_s), Edit3);
    add(1, 0, label(u"地址："_s), Edit5, 3);
    add(1, 2, label(u"业务单号："_s), Edit4);
    add(2, 0, label(u"回访单号："_s), Edit6);
    add(2, 1, label(u"回访日期："_s), DateTimePicker1);
    // Captions stand in columns 0, 2 and 4 and fields in 1, 3 and 5, so the flag takes a field's
    // place without a caption.
    grid->addWidget(CheckBox1, 2, 5);
    add(3, 0, label(u"回访部门："_s), BoxDepartment);
    add(3, 1, label(u"回访员："_s), BoxSalesman);
    add(3, 2, label(u"回访形式："_s), BoxVisittype);
    add(4, 0, label(u"被回访人："_s), Edit7);
    grid->addWidget(captionFor(u"回访内容："_s, TreeView1, panel), 5, 0, Qt::AlignRight | Qt::AlignTop);
    // The tree spans rows 5 and 6, beside the two memos that take one row each.
    grid->addWidget(TreeView1, 5, 1, 2, 1);
    grid->addWidget(captionFor(u"客户意见："_s, Memo1, panel), 5, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo1, 5, 3, 1, 3);
    grid->addWidget(captionFor(u"备注："_s, Memo2, panel), 6, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo2, 6, 3, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setRowStretch(6, 1);
    for (int column : { 1, 3, 5 })
        grid->setColumnStretch(column, 1);
    return panel;
}

QWidget *TForm_VI_Visit::bottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = plainButton(u"前一记录(&B)"_s, bar, u"SpeedButton1"_s);
    SpeedButton2 = plainButton(u"后一记录(&N)"_s, bar, u"SpeedButton2"_s);
    BitBtn1 = plainButton(u"确定(&O)"_s, bar, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"退出(&C)"_s, bar, u"BitBtn2"_s);
    row->addWidget(SpeedButton1);
    row->addWidget(SpeedButton2);
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    // The accessible name drops the mnemonic mark, so a screen reader gets "确定(O)" and not
    // "确定(&O)".
    for (QPushButton *button : { SpeedButton1, SpeedButton2, BitBtn1, BitBtn2 })
        button->setAccessibleName(button->text().remove(u'&'));
    return bar;
}

// Once a visit is recorded the caller refreshes, however the dialog is left.
void TForm_VI_Visit::reject()
{
    // Escape, the window's close button and BitBtn2 all arrive here. Nothing in these methods sets
    // Saved back, so one recorded visit is enough for an accepted result, even if a later one is
    // abandoned.
    if (Saved)
        accept();
    else
        QDialog::reject();
}

void TForm_VI_Visit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and loading again would wipe what has been typed.
    // Loading waits for the first showing because CallerList and SourceKind are not constructor
    // arguments and must be set by then.
    if (m_loaded)
        return;
    m_loaded = true;
    // The tree comes first, since LoadVisitSource clears the ticks on its nodes.
    LoadVisitTree();
    LoadVisitSource();
}

// The titles of the source's kind (kind 0 serves every kind) in name order, each with its contents in name order.
// Titles and contents are numbered apart from their keys, which may be alike; a content node keeps its content's key.
void TForm_VI_Visit::LoadVisitTree()
{
    DataSet nodes;
    nodes.addField(u"node"_s, DataSet::FieldType::Int);
    nodes.addField(u"parentnode"_s, DataSet::FieldType::Int);
    nodes.addField(u"name"_s, DataSet::FieldType::Text);
    nodes.addField(u"visitcontentid"_s, DataSet::FieldType::Int);
    // SourceKind 3 gives "(typeflag=0 or typeflag=3)", the titles for every kind plus those for
    // repairs.
    const QString kinds = u"(typeflag=0 or typeflag=%1)"_s.arg(SourceKind);
    const std::optional<DataSet> titles
        = queryRows({ 0, u"v_aa_visittitlelist"_s, u"*"_s, u"name asc"_s, 1, u"useflag=0 and "_s + kinds });
    // Contents are asked for only when the titles arrived. The subquery repeats the title
    // conditions, so contents of unused titles or of other kinds stay out.
    const std::optional<DataSet> contents = titles
        ? queryRows({ 0, u"aa_visitcontent a"_s, u"*"_s, u"name asc"_s, 1,
            u"useflag=0 and exists(select 1 from v_aa_visittitlelist b where a.visittitleid=b.visittitleid and "
            "b.useflag=0 and (b.typeflag=0 or b.typeflag=%1))"_s.arg(SourceKind) })
        : std::nullopt;
    QHash<int, int> nodeOfTitle;
    for (int row = 0; titles && row < titles->rowCount(); ++row) {
        // Node numbers run on from the row count, starting at 1: two titles and three contents
        // become nodes 1 and 2, then 3 to 5.
        const int node = nodes.rowCount() + 1;
        nodeOfTitle.insert(titles->value(row, u"visittitleid"_s).toInt(), node);
        // The empty parent makes the title a root, and it has no visitcontentid to save.
        nodes.appendRow({ node, QVariant(), titles->value(row, u"name"_s), QVariant() });
    }
    for (int row = 0; contents && row < contents->rowCount(); ++row) {
        // An unknown title yields 0, which is no node number, so its content is skipped and cannot
        // hang under a missing parent.
        const int title = nodeOfTitle.value(contents->value(row, u"visittitleid"_s).toInt());
        if (title != 0)
            nodes.appendRow({ nodes.rowCount() + 1, title, contents->value(row, u"name"_s),
                contents->value(row, u"visitcontentid"_s) });
    }
    // Reached after a failed query too; without titles the tree is then simply empty.
    TreeView1->setRows(nodes);
    TreeView1->collapseAll();
}

void TForm_VI_Visit::LoadVisitSource()
{
    if (!CallerList)
        return;
    // Kept as a source row, which MoveCaller later translates back to the place in the view.
    CallerItem = CallerList->currentSourceRow();
    const VisitSource bills = sourceOf(SourceKind);
    // Without a selected row the id is 0, and the query below runs with it.
    m_sourceId = CallerItem < 0 ? 0 : CallerList->rows()->value(CallerItem, bills.key).toInt();
    // A failed query is treated like one without rows: the boxes are blanked and the flag is
    // unticked.
    const DataSet source = queryRows({ 0, bills.view + u" a"_s, bills.fields, bills.key + u" desc"_s, 1,
                                         bills.key + u'=' + QString::number(m_sourceId) })
                               .value_or(DataSet());
    Edit1->setText(text(source, u"by_customer"_s));
    Edit2->setText(text(source, u"linkman"_s));
    Edit3->setText(text(source, u"phone"_s));
    Edit5->setText(text(source, u"adr"_s));
    Edit4->setText(text(source, u"billcode"_s));
    CheckBox1->setChecked(source.rowCount() > 0 && listFlagOn(source.value(0, u"needvisit"_s)));
    // From here on the previous visit's entries are replaced. The visit type is not set here,
    // unlike department and visitor.
    TreeView1->nodes()->clearChecks();
    // A number is requested on each load and only shown; headColumns does not send Edit6.
    Edit6->setText(CreateBillNo(visitNumbering));
    DateTimePicker1->setDate(QDate::currentDate());
    // Proposes the bill's contact as the person visited, so it must follow the filling of Edit2.
    // The user can overwrite it.
    Edit7->setText(Edit2->text());
    Memo1->clear();
    Memo2->clear();
    const ClientSession &session = Session();
    Lookups->set(HeadLookup::Department, session.OperatorDepartmentId, session.OperatorDepartmentName);
    Lookups->set(HeadLookup::Visitor, session.CurrentStaffId, session.OperatorName);
    BoxDepartment->setFocus();
    // Puts the cursor behind the proposed department without selecting it.
    BoxDepartment->lineEdit()->end(false);
}

void TForm_VI_Visit::MoveCaller(int step)
{
    // stepCaller has already moved the list's selection, and LoadVisitSource reads the new row
    // from there. At either end of the list nothing moves and the shown record stays.
    if (stepCaller(CallerList, CallerItem, step))
        LoadVisitSource();
}

bool TForm_VI_Visit::eventFilter(QObject *watched, QEvent *event)
{
    // The pairs follow the screen from left to right and top to bottom, so Edit5 comes before
    // Edit4. At BoxDepartment the lookups take over until Edit7.
    const QList<std::pair<QObject *, QWidget *>> order { { Edit1, Edit2 }, { Edit2, Edit3 }, { Edit3, Edit5 },
        { Edit5, Edit4 }, { Edit4, Edit6 }, { Edit6, DateTimePicker1 }, { DateTimePicker1, BoxDepartment },
        { Edit7, Memo1 } };
    // An Enter that was taken ends here and does not reach the dialog, where it could press a
    // default button.
    return moveOnEnter(watched, event, order) || QDialog::eventFilter(watched, event);
}

bool TForm_VI_Visit::refuseVisit()
{
    // An id of 0 means nothing is chosen. The checks follow the order of the form, so the topmost
    // wrong box is reported first.
    return refusedByChecks({
        { Lookups->id(HeadLookup::Department) == 0, u"回访部门不能为空，请重新选择！"_s, BoxDepartment },
        { Lookups->id(HeadLookup::Visitor) == 0, u"回访员不能为空，请重新选择！"_s, BoxSalesman },
        { Lookups->id(HeadLookup::VisitType) == 0, u"回访形式不能为空，请重新选择！"_s, BoxVisittype },
        { Edit7->text().isEmpty(), u"被回访人不能为空，请重新输入！"_s, Edit7 },
        { Memo1->toPlainText().size() > textLimit, u"客户意见内容太长，请重新输入！"_s, Memo1 },
        { Memo2->toPlainText().size() > textLimit, u"备注内容太长，请重新输入！"_s, Memo2 },
    });
}

std::pair<QString, QString> TForm_VI_Visit::headColumns() const
{
    ColumnValues head;
    // add takes a finished SQL value, so the date brings its own quotes; the typed texts go
    // through addText instead.
    head.add(u"billdate"_s, u'\'' + DateTimePicker1->date().toString(u"yyyy-MM-dd"_s) + u'\'');
    head.addId(u"departmentid"_s, Lookups->id(HeadLookup::Department));
    head.addId(u"visitmanid"_s, Lookups->id(HeadLookup::Visitor));
    head.addId(u"visittypeid"_s, Lookups->id(HeadLookup::VisitType));
    head.addText(u"linkman"_s, Edit7->text());
    head.addText(u"advice"_s, Memo1->toPlainText());
    head.addText(u"remark"_s, Memo2->toPlainText());
    // Links the visit to the bill loaded last, so m_sourceId must belong to the record on screen.
    head.add(u"referbillid"_s, QString::number(m_sourceId));
    // The stored type counts from 0: delivery 1 becomes 0, installation 2 becomes 1, repair 3
    // becomes 2.
    head.add(u"billtype"_s, QString::number(SourceKind - 1));
    return head.joined();
}

DetailTableChanges TForm_VI_Visit::contentRows() const
{
    DetailTableChanges rows;
    const TreeModel *nodes = TreeView1->nodes();
    for (int node : nodes->checkedKeys()) {
        // Titles have no parent and may be ticked along with their contents; leaving them out
        // keeps rows without a visitcontentid from being sent.
        if (nodes->parentKey(node) != TreeModel::noKey)
            rows.inserts.append(
                { u"visitcontentid"_s, nodes->value(node, u"visitcontentid"_s).toString(), u"visitdetailid"_s });
    }
    return rows;
}

bool TForm_VI_Visit::saveVisit()
{
    BillMaster master;
    master.module = 5;
    master.action = 1;
    master.keyField = u"visitid"_s;
    // headColumns returns field names and values as a pair built in step, so both strings must
    // come from the same call.
    std::tie(master.fields, master.values) = headColumns();
    master.operatorId = Session().CurrentStaffId;
    master.detailTables = 1;
    DetailChangeSet details;
    details.tables = { contentRows() };
    // An empty reply means the call itself failed; a reply that did not succeed carries the
    // server's reason, shown below. In both cases the dialog stays as it is, with the entries
    // kept.
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"回访失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_EditBill(master, details); });
    if (reply && !reply->succeeded())
        InfoBox(reply->message);
    return reply && reply->succeeded();
}

void TForm_VI_Visit::BitBtn1Click()
{
    // The checks run first, so nothing is sent while one of them fails.
    if (refuseVisit() || !saveVisit())
        return;
    // Set before the question, so that leaving by any route from now on reports a recorded visit
    // to the caller.
    Saved = true;
    if (!MessageBoxes::question(this, u"本单回访完成，是否继续回访下一单？"_s)) {
        accept();
        return;
    }
    MoveCaller(1);
}
