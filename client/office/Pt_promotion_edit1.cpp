/*
 * Edits or ends one promotion visit at a time and steps through the list that opened it. LoadBill
 * reads the visit into m_record and fills the boxes; setList later compares the boxes with
 * m_record, so the record has to stay as it was read until the next load. Both buttons run
 * SaveBill, which checks the input, sends the differences through sendPromotionBill and reports
 * success; finish then closes the form or steps on and loads again, which renews the basis of
 * comparison. The caller has to set CallerList before the form is shown, and reads Saved
 * afterwards.
 */
#include "office/Pt_promotion_edit1.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "office/Pt_promotion_query1.h"
#include "office/RecordDialogs.h"
#include "office/TaskRequests.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Counted in UTF-16 units of the text as storedLines gives it: 500 pass, 501 are refused.
constexpr qsizetype textLimit = 500;
// Used for showing, parsing and comparing days alike; its ten characters match the ten that
// storedDay keeps.
const QString dateFormat = u"yyyy-MM-dd"_s;

// A stored date as "yyyy-mm-dd"; empty for none.
QString storedDay(const QVariant &value)
{
    // The cut drops a time of day, so that a stored date and time compares equal to the plain day
    // in a date box.
    return value.isNull() ? QString() : value.toString().left(10);
}

// "<field>=<id>," for a chosen row, "<field>=null," for none, when it differs from the stored one.
QString idPiece(const QString &field, const QVariant &stored, int chosen)
{
    // An empty stored id converts to 0, the same number that stands for no choice, so none against
    // none gives no piece. Stored 5 and chosen 0 gives "departmentid=null,"; stored none and
    // chosen 7 gives "departmentid=7,".
    if (stored.toInt() == chosen)
        return {};
    return field + u'=' + (chosen == 0 ? u"null"_s : QString::number(chosen)) + u',';
}

// The text counterpart of idPiece. A stored null reads as an empty text, so a memo left empty does
// not turn null into ''. The text goes through QuoteSql because it lands between quotes in the
// SQL.
QString textPiece(const QString &field, const QVariant &stored, const QString &text)
{
    if (stored.toString() == text)
        return {};
    return field + u"='"_s + QuoteSql(text) + u"',"_s;
}
} // namespace

// Shared by the editor (flags 0 and 1) and the promotion list (2 and 3). The detail set is always
// empty: only the head of the visit travels.
Reply sendPromotionBill(int flag, int headAction, int promotionId, const QString &setList)
{
    BillMaster master;
    master.module = 7;
    master.flag = flag;
    master.action = headAction;
    master.billId = promotionId;
    master.keyField = u"promotionid"_s;
    master.values = setList;
    master.operatorId = Session().CurrentStaffId;
    // Flags 1, 2 and 3 all send 1; only a plain save sends 0.
    master.passFlag = flag == 0 ? 0 : 1;
    return Reply { Session().ServerProxy->AA_EditBill(master, DetailChangeSet {}).message };
}

// The order matters: the panels place boxes that must already exist, and bottomBar creates the
// buttons that are connected further down.
TForm_PT_Promotion_Edit1::TForm_PT_Promotion_Edit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_PT_Promotion_Edit1"_s);
    setWindowTitle(u"促销拜访"_s);
    Edit1 = shownRecordBox(this, u"Edit1"_s, u"客户名称"_s);
    Edit2 = shownRecordBox(this, u"Edit2"_s, u"联系人"_s);
    Edit3 = shownRecordBox(this, u"Edit3"_s, u"联系电话"_s);
    Edit5 = shownRecordBox(this, u"Edit5"_s, u"地址"_s);
    Edit6 = shownRecordBox(this, u"Edit6"_s, u"单据编号"_s);
    DateTimePicker1 = named(new QDateEdit(QDate::currentDate(), this), u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(dateFormat);
    DateTimePicker1->setAccessibleName(u"计划日期"_s);
    BoxDepartment = repairLookupBox(this, u"BoxDepartment"_s, u"业务部门"_s);
    BoxSalesman = repairLookupBox(this, u"BoxSalesman"_s, u"拜访员"_s);
    MaskEdit1 = repairDateBox(this, u"MaskEdit1"_s, u"拜访日期"_s);
    // The visit date can be emptied again, which setList sends as enddate=null.
    MaskEdit1->setErasedByKey(true);
    BoxPTType = repairLookupBox(this, u"BoxPTType"_s, u"拜访形式"_s);
    BoxPTResult = repairLookupBox(this, u"BoxPTResult"_s, u"拜访结果"_s);
    Memo1 = recordMemo(this, u"Memo1"_s, u"拜访内容"_s);
    Memo2 = recordMemo(this, u"Memo2"_s, u"备注"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(customerPanel());
    layout->addWidget(billPanel(), 1);
    layout->addWidget(bottomBar());

    Lookups = new WorkOrderLookup(this);
    // The last argument names the box that follows: department, visitor, visit date, and type,
    // result, content. The pair MaskEdit1 to BoxPTType in eventFilter joins the two runs.
    Lookups->add(HeadLookup::Department, BoxDepartment, { BoxSalesman });
    Lookups->add(HeadLookup::PromotionVisitor, BoxSalesman, { MaskEdit1 });
    Lookups->add(HeadLookup::PromotionType, BoxPTType, { BoxPTResult });
    Lookups->add(HeadLookup::PromotionResult, BoxPTResult, { Memo1 });
    // These are the same seven boxes that eventFilter has a successor for; a new box needs an
    // entry in both places. The casts give the braced list one element type, without which the
    // loop does not compile.
    for (QWidget *box : { static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3),
             static_cast<QWidget *>(Edit5), static_cast<QWidget *>(Edit6), static_cast<QWidget *>(DateTimePicker1),
             static_cast<QWidget *>(MaskEdit1) })
        box->installEventFilter(this);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { MoveCaller(-1); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { MoveCaller(1); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_PT_Promotion_Edit1::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_PT_Promotion_Edit1::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    fixAndCentre(this, 829, 468);
}

QWidget *TForm_PT_Promotion_Edit1::customerPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"客户名称："_s), Edit1, 3);
    add(0, 2, new QLabel(u"联系人："_s), Edit2);
    add(1, 0, new QLabel(u"地址："_s), Edit5, 3);
    add(1, 2, new QLabel(u"联系电话："_s), Edit3);
    return panel;
}

QWidget *TForm_PT_Promotion_Edit1::billPanel()
{
    auto *panel = new QWidget(this);
    const HeadGrid add(panel);
    QGridLayout *grid = add.layout();
    grid->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"单据编号："_s), Edit6);
    add(0, 1, new QLabel(u"计划日期："_s), DateTimePicker1);
    add(0, 2, new QLabel(u"业务部门："_s), BoxDepartment);
    add(0, 3, new QLabel(u"拜访员："_s), BoxSalesman);
    add(1, 0, new QLabel(u"拜访日期："_s), MaskEdit1);
    add(1, 1, new QLabel(u"拜访形式："_s), BoxPTType);
    add(1, 2, new QLabel(u"拜访结果："_s), BoxPTResult);
    grid->addWidget(captionFor(u"拜访内容："_s, Memo1, panel), 2, 0, Qt::AlignRight | Qt::AlignTop);
    // Four pairs of label and box take 4 x 2 = 8 columns, so a memo beside its caption in column 0
    // spans the other 7.
    grid->addWidget(Memo1, 2, 1, 1, 7);
    grid->addWidget(captionFor(u"备注："_s, Memo2, panel), 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo2, 3, 1, 1, 7);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 1);
    return panel;
}

QWidget *TForm_PT_Promotion_Edit1::bottomBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = plainButton(u"前一记录(&B)"_s, bar, u"SpeedButton1"_s);
    SpeedButton2 = plainButton(u"后一记录(&N)"_s, bar, u"SpeedButton2"_s);
    BitBtn3 = plainButton(u"结束(&O)"_s, bar, u"BitBtn3"_s);
    BitBtn1 = plainButton(u"保存(&S)"_s, bar, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"退出(&C)"_s, bar, u"BitBtn2"_s);
    for (QPushButton *step : { SpeedButton1, SpeedButton2 }) {
        step->setFlat(true);
        step->setStyleSheet(u"color: blue"_s);
    }
    row->addWidget(SpeedButton1);
    row->addWidget(SpeedButton2);
    row->addStretch();
    for (QPushButton *button : { BitBtn3, BitBtn1, BitBtn2 })
        row->addWidget(button);
    // text() returns a copy, so the ampersand is removed from the spoken name only and the button
    // keeps its shortcut: 保存(&S) is read as 保存(S).
    for (QPushButton *button : { SpeedButton1, SpeedButton2, BitBtn3, BitBtn1, BitBtn2 })
        button->setAccessibleName(button->text().remove(u'&'));
    return bar;
}

void TForm_PT_Promotion_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading waits for the first show because the caller sets CallerList after the constructor
    // has run. A later show must not load again, or it would overwrite what the user has typed.
    if (m_loaded)
        return;
    m_loaded = true;
    LoadBill();
}

// The visit as it is stored now; a visit that cannot be read (deleted meanwhile) shows empty and cannot be saved.
void TForm_PT_Promotion_Edit1::LoadBill()
{
    // The current row of the list wins over a CallerItem set by the caller, so stepping works only
    // if the list's own current row moves too.
    if (CallerList)
        CallerItem = CallerList->currentSourceRow();
    // 0 stands for no visit: no list, or no row chosen in it.
    m_billId = CallerList && CallerItem >= 0 ? CallerList->rows()->value(CallerItem, u"promotionid"_s).toInt() : 0;
    // Read from the server by id and not taken from the list, whose row may be older. A failed
    // query becomes an empty record and is then treated like a visit that no longer exists.
    m_record = queryRows(
        { 0, u"v_pt_promotion"_s, u"*"_s, u"promotionid asc"_s, 1, u"promotionid="_s + QString::number(m_billId) })
                   .value_or(DataSet());
    const bool found = m_record.rowCount() > 0;
    // Without a record each field is a null value, which the lines below turn into an empty text,
    // an id of 0 or an invalid date.
    const auto value = [this, found](const QString &field) { return found ? m_record.value(0, field) : QVariant(); };
    const auto text = [&value](const QString &field) { return value(field).toString(); };
    Edit1->setText(text(u"by_customer"_s));
    Edit2->setText(text(u"linkman"_s));
    Edit3->setText(text(u"phone"_s));
    Edit5->setText(text(u"adr"_s));
    Edit6->setText(text(u"billcode"_s));
    const QDate planned = QDate::fromString(storedDay(value(u"billdate"_s)), dateFormat);
    // A visit without a planned date shows today. setList compares with the stored value, so the
    // next save writes that day even if the user never touched the box.
    DateTimePicker1->setDate(planned.isValid() ? planned : QDate::currentDate());
    const ClientSession &session = Session();
    // A visit without a department or visitor is offered those of the logged-in operator. As with
    // the planned date, such a default differs from the stored value and goes out with the next
    // save.
    if (value(u"departmentid"_s).toInt() != 0)
        Lookups->set(HeadLookup::Department, value(u"departmentid"_s).toInt(), text(u"by_department"_s));
    else
        Lookups->set(HeadLookup::Department, session.OperatorDepartmentId, session.OperatorDepartmentName);
    if (value(u"salesmanid"_s).toInt() != 0)
        Lookups->set(HeadLookup::PromotionVisitor, value(u"salesmanid"_s).toInt(), text(u"by_salesman"_s));
    else
        Lookups->set(HeadLookup::PromotionVisitor, session.CurrentStaffId, session.OperatorName);
    const QDate visited = QDate::fromString(storedDay(value(u"enddate"_s)), dateFormat);
    // Unlike the planned date, a missing visit date stays empty: SaveBill relies on that to refuse
    // ending a visit that has none.
    MaskEdit1->setValueOrNull(visited.isValid() ? QVariant(visited.startOfDay()) : QVariant());
    Lookups->set(HeadLookup::PromotionType, value(u"promotiontypeid"_s).toInt(), text(u"by_promotiontype"_s));
    Lookups->set(HeadLookup::PromotionResult, value(u"promotionresultid"_s).toInt(), text(u"by_promotionresult"_s));
    Memo1->setPlainText(text(u"content"_s));
    Memo2->setPlainText(text(u"remark"_s));
    BoxDepartment->setFocus();
    // Puts the cursor behind the text with nothing selected, so that typing does not replace the
    // department.
    BoxDepartment->lineEdit()->end(false);
    // An empty billstate also converts to 0, so without the test of found a missing visit would
    // count as open and could be saved.
    const bool open = found && value(u"billstate"_s).toInt() == 0;
    BitBtn1->setEnabled(open);
    BitBtn3->setEnabled(open);
}

// Loads only when stepCaller reports a move, so at either end of the list the visit and the
// changes typed into it stay.
void TForm_PT_Promotion_Edit1::MoveCaller(int step)
{
    if (stepCaller(CallerList, CallerItem, step))
        LoadBill();
}

// Each pair is a box and the one that gets the focus after it. When moveOnEnter returns true the
// key stops here and does not reach the dialog, where Enter could press a default button.
bool TForm_PT_Promotion_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    const QList<std::pair<QObject *, QWidget *>> order { { Edit1, Edit2 }, { Edit2, Edit3 }, { Edit3, Edit5 },
        { Edit5, Edit6 }, { Edit6, Edit3 }, { DateTimePicker1, BoxDepartment }, { MaskEdit1, BoxPTType } };
    return moveOnEnter(watched, event, order) || QDialog::eventFilter(watched, event);
}

// Each piece ends in a comma, and the last one is cut at the end. With the department changed from
// 5 to 7 and the remark from a to b, the pieces "departmentid=7," and "remark='b'," become
// "departmentid=7,remark='b'". An empty result means that nothing differs or that no visit is
// loaded.
QString TForm_PT_Promotion_Edit1::setList() const
{
    if (m_billId == 0 || m_record.rowCount() == 0)
        return {};
    const auto stored = [this](const QString &field) { return m_record.value(0, field); };
    QString pieces;
    const QString planned = DateTimePicker1->date().toString(dateFormat);
    if (storedDay(stored(u"billdate"_s)) != planned)
        pieces += u"billdate='"_s + planned + u"',"_s;
    const QString visited = MaskEdit1->hasDate() ? MaskEdit1->date().toString(dateFormat) : QString();
    // An unset date box and a stored null both give an empty text, so null is sent only when a
    // stored visit date was erased.
    if (storedDay(stored(u"enddate"_s)) != visited)
        pieces += visited.isEmpty() ? u"enddate=null,"_s : u"enddate='"_s + visited + u"',"_s;
    pieces += idPiece(u"departmentid"_s, stored(u"departmentid"_s), Lookups->id(HeadLookup::Department));
    pieces += idPiece(u"salesmanid"_s, stored(u"salesmanid"_s), Lookups->id(HeadLookup::PromotionVisitor));
    pieces += idPiece(u"promotiontypeid"_s, stored(u"promotiontypeid"_s), Lookups->id(HeadLookup::PromotionType));
    pieces += idPiece(u"promotionresultid"_s, stored(u"promotionresultid"_s), Lookups->id(HeadLookup::PromotionResult));
    // The memo text is brought to the form it is stored in before comparing; otherwise a
    // difference in line ends alone could count as a change.
    pieces += textPiece(u"content"_s, stored(u"content"_s), storedLines(Memo1->toPlainText()));
    pieces += textPiece(u"remark"_s, stored(u"remark"_s), storedLines(Memo2->toPlainText()));
    pieces.chop(pieces.isEmpty() ? 0 : 1);
    return pieces;
}

bool TForm_PT_Promotion_Edit1::SaveBill(int flag)
{
    // The visit date is required only for ending; a plain save may leave it empty.
    if (refusedByChecks({
            { storedLines(Memo1->toPlainText()).size() > textLimit, u"拜访内容太长！"_s, Memo1 },
            { storedLines(Memo2->toPlainText()).size() > textLimit, u"备注内容太长！"_s, Memo2 },
            { flag == 1 && !MaskEdit1->hasDate(), u"拜访日期不能为空！"_s, MaskEdit1 },
        }))
        return false;
    const QString pieces = setList();
    // Nothing to save counts as success without a request, and the caller still goes on to finish.
    // Ending cannot stop here, because the flag itself has to reach the server.
    if (flag == 0 && pieces.isEmpty())
        return true;
    // For an existing visit, ending it unchanged sends flag 1 with action 0 and an empty list;
    // ending it after an edit sends flag 1 with action 2 and the changed fields.
    const int action = m_billId == 0 ? 1 : (pieces.isEmpty() ? 0 : 2);
    const std::optional<Reply> reply = ServerCall::fetch<Reply>(this, u"保存失败！"_s,
        [&](TServerMethods1Client &) { return sendPromotionBill(flag, action, m_billId, pieces); });
    // An absent reply means the call itself failed, for which fetch was given its own message; a
    // reply that did not succeed carries the server's reason, shown here.
    if (reply && !reply->succeeded())
        InfoBox(reply->message);
    // Both failures leave the form open with the input as typed, and false keeps the caller from
    // running finish.
    if (!reply || !reply->succeeded()) {
        Edit1->setFocus();
        return false;
    }
    return true;
}

// After a save or an end: the next visit, or the form closes; on the list's last row the visit saved, read again.
void TForm_PT_Promotion_Edit1::finish(const QString &question)
{
    // Set before the question and not reset here: if the user goes on to another visit and then
    // leaves with 退出, the list still learns that it has to refresh.
    Saved = true;
    if (!MessageBoxes::question(this, question)) {
        accept();
        return;
    }
    // The result is not needed, since even without a move the visit must be read again: m_record
    // still holds the values from before the save.
    stepCaller(CallerList, CallerItem, 1);
    LoadBill();
}

// The right is checked here as well as in the list, because the list's 结束 opens this same form for
// users who hold only the right to end visits.
void TForm_PT_Promotion_Edit1::BitBtn1Click()
{
    if (!HasRight(u"2101804"_s)) {
        InfoBox(promotionEditRefusal());
        return;
    }
    if (SaveBill(0))
        finish(u"本单修改完成，是否继续修改下一单？"_s);
}

// The reverse case of 保存: a user who came through 修改单据 may lack the right to end. Changed fields
// go out in the same request, so no save is needed first.
void TForm_PT_Promotion_Edit1::BitBtn3Click()
{
    if (!requireRight(this, u"2101807"_s))
        return;
    if (SaveBill(1))
        finish(u"本单拜访完成，是否继续拜访下一单？"_s);
}
