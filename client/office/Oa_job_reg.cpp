/*
 * Collects the data of a new task and sends it to the server as a bill head without detail rows.
 * The lookups hold the chosen ids and the other boxes hold text; SaveBill checks them, turns them
 * into a column list and a value list, and remembers the new key in LastBillId. NewBill resets all
 * of this, both after a successful save and before a caller's data is imported. In the constructor
 * the boxes must be made before the panels and lookups that use them.
 */
#include "office/Oa_job_reg.h"

#include "office/TaskRequests.h"

#include "FormParts.h"
#include "core/CallerHandover.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString caption = u"事务登记"_s;
constexpr int taskNumbering = 29;
// The limits are compared with QString::size(), which counts UTF-16 units, so a character outside
// the basic plane counts as two.
constexpr qsizetype subjectLimit = 100;
constexpr qsizetype remarkLimit = 100;
constexpr qsizetype contentLimit = 500;

QLabel *redLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
    return label;
}
} // namespace

TForm_OA_Job_Reg::TForm_OA_Job_Reg(QWidget *owner) : RegistrationForm(owner, u"Form_OA_Job_Reg"_s, caption, caption)
{
    buildBillBoxes();
    BillDateTime->setEditable(true);
    BillDateTime->setMinimumWidth(160);
    BoxInstallmode = repairLookupBox(this, u"BoxInstallmode"_s, u"事务类别"_s);
    buildCustomerBoxes();
    Edit3 = repairLineBox(this, u"Edit3"_s, u"事务主题"_s);
    Edit4 = repairLineBox(this, u"Edit4"_s, u"时限"_s);
    buildBusinessBoxes();
    BoxSalesman->setAccessibleName(u"责任人"_s);
    Memo1 = named(new QPlainTextEdit(this), u"Memo1"_s);
    Memo1->setAccessibleName(u"事务内容"_s);
    Memo1->setPlaceholderText(u"请输入事务内容"_s);
    Memo1->setToolTip(u"请输入事务内容"_s);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The debt box of the template: a task shows none.
    Edit6->hide();
    // Only the pointer is cleared; the hidden widget is not deleted here. Code of this form must
    // not use Edit6 from now on.
    Edit6 = nullptr;
    for (QLineEdit *box : { Edit1, EditOP })
        setReadOnlyBox(box);
    QPalette red = BoxCustomer->palette();
    red.setColor(QPalette::Text, Qt::red);
    BoxCustomer->setPalette(red);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow(caption));
    layout->addWidget(headPanel(), 1);
    layout->addWidget(bottomBar());
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N1 = PopupMenu1->addAction(u"导入来电信息"_s);
    N1->setObjectName(u"N1"_s);
    // Hidden from the menu, yet its triggered signal can still be raised from code, which is how
    // the incoming-call desk starts the import.
    N1->setVisible(false);
    addLookups();
    setBoxAfterTemporaryCustomer(Edit7);
    connectSharedBoxes({ BoxInstallmode, Edit3, Edit4 });
    connect(N1, &QAction::triggered, this, [this] {
        // The reset has to come first, otherwise it would wipe the caller data just filled in.
        NewBill();
        ImportCallerInfo();
    });
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_OA_Job_Reg::NewBill);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_OA_Job_Reg::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_OA_Job_Reg::closeForm);
    connect(SpBCustomer1, &QToolButton::clicked, this, [this] { Lookups->pickCustomer(this); });
    resize(835, 500);
}

QWidget *TForm_OA_Job_Reg::headPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    QGridLayout *grid = add.layout();
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [](const QString &text) { return new QLabel(text); };
    add(0, 0, label(u"事务类别："_s), BoxInstallmode);
    add(0, 1, redLabel(u"客户名称："_s), customerWithPicker(panel));
    add(0, 2, label(u"联系人："_s), Edit7);
    add(1, 0, label(u"联系电话："_s), Edit8);
    add(1, 1, label(u"地址："_s), Edit11, 3);
    add(2, 0, label(u"事务主题："_s), Edit3, 3);
    add(2, 2, label(u"时限："_s), Edit4);
    add(3, 0, label(u"业务部门："_s), BoxDepartment);
    add(3, 1, label(u"责任人："_s), BoxSalesman);
    add(3, 2, label(u"备注："_s), Edit2);
    QLabel *content = redLabel(u"事务内容："_s);
    content->setParent(panel);
    content->setBuddy(Memo1);
    grid->addWidget(content, 4, 0, Qt::AlignRight | Qt::AlignTop);
    // Covers columns 1 to 5, the full width to the right of the label in column 0.
    grid->addWidget(Memo1, 4, 1, 1, 5);
    grid->setRowStretch(4, 1);
    // Labels stand in the even columns and fields in the odd ones, so the spare width goes to the
    // fields.
    for (int column : { 1, 3, 5 })
        grid->setColumnStretch(column, 1);
    return panel;
}

QWidget *TForm_OA_Job_Reg::bottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    BitBtn4 = plainButton(u"新单(&N)"_s, bar, u"BitBtn4"_s);
    BitBtn1 = plainButton(u"保存新增(&S)"_s, bar, u"BitBtn1"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, bar, u"BitBtn3"_s);
    row->addStretch();
    for (QPushButton *button : { BitBtn4, BitBtn1, BitBtn3 }) {
        // text() returns a copy, so the ampersand is removed from the accessible name alone:
        // 新单(&N) is announced as 新单(N), while the button keeps its Alt+N shortcut.
        button->setAccessibleName(button->text().remove(u'&'));
        row->addWidget(button);
    }
    return bar;
}

void TForm_OA_Job_Reg::addLookups()
{
    Lookups = new WorkOrderLookup(this);
    Lookups->add(HeadLookup::JobType, BoxInstallmode, { BoxCustomer, Edit7 });
    Lookups->add(HeadLookup::Customer, BoxCustomer, { Edit3 });
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::Responsible, BoxSalesman, { Edit2 });
    // The places are contact, phone and address; the fourth is null because this form has no box
    // to offer for it.
    Lookups->setCustomerBoxes({ Edit7, Edit8, Edit11, nullptr });
}

void TForm_OA_Job_Reg::NewBill()
{
    // Id 0 means nothing chosen; refuseHead relies on it to detect a missing customer.
    for (HeadLookup kind :
        { HeadLookup::JobType, HeadLookup::Customer, HeadLookup::Department, HeadLookup::Responsible })
        Lookups->set(kind, 0, QString());
    // SaveBill passes LastBillId to the server, so the id of the task just saved must not travel
    // with the next one.
    LastBillId = 0;
    clearSharedHead(taskNumbering);
    Edit3->clear();
    Edit4->setText(u"0"_s);
    Memo1->clear();
    BoxInstallmode->setFocus();
    markEntryStart();
}

void TForm_OA_Job_Reg::ImportCallerInfo()
{
    const CallerHandover &caller = Caller();
    // Ids 0 and 1 both count as the temporary customer, which is recorded as id 1 under the
    // caller's name. A caller with id 57 keeps 57.
    const bool temporary = caller.CallerCustomerId < 2;
    (temporary ? RadioButton2 : RadioButton1)->setChecked(true);
    // Applied before the customer and contact boxes are filled, so whatever it changes in them is
    // replaced by the caller's data.
    SetCustomerKind();
    Lookups->set(HeadLookup::Customer, temporary ? 1 : caller.CallerCustomerId, caller.CallerCustomerName);
    Edit7->setText(caller.CallerContact);
    Edit8->setText(caller.CallerPhone);
    Edit11->setText(caller.CallerAddress);
}

double TForm_OA_Job_Reg::timeLimit() const
{
    bool number = false;
    const double limit = Edit4->text().trimmed().toDouble(&number);
    return number && limit >= 0 ? limit : 0;
}

void TForm_OA_Job_Reg::leaveBox(QObject *box)
{
    RegistrationForm::leaveBox(box);
    // Puts the effective value in the box, so the operator sees what the save will use: -3 or abc
    // turns into 0.
    if (box == Edit4 && timeLimit() == 0)
        Edit4->setText(u"0"_s);
}

// Enter walks the head in its order.
bool TForm_OA_Job_Reg::enterPressed(QObject *box)
{
    // Each pair leads from the box left to the next one. The lookup boxes are no starting points
    // here, so this chain stops at BoxDepartment and goes on from Edit2.
    const QList<std::pair<QObject *, QWidget *>> order { { Edit7, Edit8 }, { Edit8, Edit11 }, { Edit11, Edit3 },
        { Edit3, Edit4 }, { Edit4, BoxDepartment }, { Edit2, Memo1 } };
    return moveFocusAlong(box, order);
}

bool TForm_OA_Job_Reg::refuseHead()
{
    // A save can start while the cursor is still in one of these boxes, so their leaving steps are
    // run here before the values are checked and sent.
    leaveBox(BillDateTime);
    leaveBox(Edit4);
    // The content is measured after storedLines, the same form headColumns sends, so its limit
    // applies to the stored text and not to the text on screen.
    return refuseFirst({
        { Lookups->id(HeadLookup::Customer) == 0, u"客户名称不能为空！"_s, BoxCustomer },
        { Edit3->text().size() > subjectLimit, u"事务主题太长！"_s, Edit3 },
        { Edit2->text().size() > remarkLimit, u"备注内容太长！"_s, Edit2 },
        { storedLines(Memo1->toPlainText()).size() > contentLimit, u"事务内容太长！"_s, Memo1 },
    });
}

std::pair<QString, QString> TForm_OA_Job_Reg::headColumns() const
{
    ColumnValues head;
    head.add(u"billdate"_s, u'\'' + RepairDateTimeText(BillDateTime->currentText()) + u'\'');
    head.add(u"content"_s, u'\'' + QuoteSql(storedLines(Memo1->toPlainText())) + u'\'');
    head.add(u"opid"_s, QString::number(Session().CurrentStaffId));
    head.addId(u"jobtypeid"_s, Lookups->id(HeadLookup::JobType));
    head.addId(u"customerid"_s, Lookups->id(HeadLookup::Customer));
    head.addText(u"linkman"_s, Edit7->text());
    head.addText(u"phone"_s, Edit8->text());
    head.addText(u"adr"_s, Edit11->text());
    head.addText(u"title"_s, Edit3->text());
    // A limit of 0 leaves the column out altogether. Fifteen significant digits keep 1234567.5
    // intact, which the default of six would round.
    if (const double limit = timeLimit(); limit != 0)
        head.add(u"timelimit"_s, QString::number(limit, 'g', 15));
    head.addText(u"remark"_s, Edit2->text());
    head.addId(u"departmentid"_s, Lookups->id(HeadLookup::Department));
    head.addId(u"salesmanid"_s, Lookups->id(HeadLookup::Responsible));
    return head.joined();
}

bool TForm_OA_Job_Reg::SaveBill()
{
    if (refuseHead())
        return false;
    BillMaster master = taskMaster(TaskOperation::Save, 1, LastBillId);
    // Columns and values match by position, so both lists must come from the same headColumns
    // call.
    std::tie(master.fields, master.values) = headColumns();
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(this, u"保存失败！"_s,
        [&](TServerMethods1Client &proxy) { return proxy.AA_EditBill(master, DetailChangeSet {}); });
    // Without a reply nothing more is shown here, as fetch was already given its failure text; a
    // reply that refuses brings its own message. In both cases the entry stays in the boxes and
    // LastBillId is unchanged.
    if (!reply || !reply->succeeded()) {
        if (reply)
            InfoBox(reply->message);
        Edit7->setFocus();
        return false;
    }
    LastBillId = reply->key;
    return true;
}

void TForm_OA_Job_Reg::BitBtn1Click()
{
    // The right is checked first, so an operator without it never reaches the save.
    if (!requireRight(this, u"2100303"_s) || !SaveBill())
        return;
    InfoBox(u"保存成功！"_s);
    NewBill();
}
