/*
 * Adds one row to aa_company and hands its key back to the caller. Prefill splits the typed text
 * over the boxes, the first show loads the matching category tree, and saving checks the boxes,
 * builds the insert and sends it. The caller has to set and lock the role box before showing the
 * dialog, because showEvent takes the kind of category from whether CheckBox1 is enabled. A
 * refused save keeps the dialog open with its contents.
 */
#include "customers/Aa_company_edit1.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "WireRequests.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TypedPartner splitTypedPartner(const QString &typed)
{
    TypedPartner parts;
    // Each part keeps its own order but loses the position in the text: "A12B-3" gives the name
    // "AB" and the phone "12-3". Blanks belong to the name, so "Li 138" leaves "Li" followed by a
    // blank.
    for (const QChar c : typed) {
        if ((c >= u'0' && c <= u'9') || c == u'-')
            parts.phone += c;
        else
            parts.name += c;
    }
    return parts;
}

namespace {
QLineEdit *lineBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setAccessibleName(label);
    return box;
}

QCheckBox *roleBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QCheckBox(label, parent), name);
    box->setAccessibleName(label);
    return box;
}

// The values travel as one joined SQL list in which numbers stand bare, so the text values of
// insertRequest have to pass through here.
QString quoted(const QString &text)
{
    return u'\'' + QuoteSql(text) + u'\'';
}
} // namespace

// Members are initialised in the order of their declaration in the class. m_treeHost is built from
// m_tree and BoxType, so it must stay declared after both.
TForm_AA_Company_Edit1::TForm_AA_Company_Edit1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      Edit1(lineBox(this, u"Edit1"_s, u"名称"_s)),
      BoxType(named(new LookupComboBox(this), u"BoxType"_s)),
      Edit2(lineBox(this, u"Edit2"_s, u"联系人"_s)),
      Edit4(lineBox(this, u"Edit4"_s, u"联系电话"_s)),
      Edit3(lineBox(this, u"Edit3"_s, u"地址"_s)),
      CheckBox1(roleBox(this, u"CheckBox1"_s, u"客户标志"_s)),
      CheckBox2(roleBox(this, u"CheckBox2"_s, u"厂商标志"_s)),
      CheckBox3(roleBox(this, u"CheckBox3"_s, u"商场标志"_s)),
      CheckBox4(roleBox(this, u"CheckBox4"_s, u"物流标志"_s)),
      CheckBox5(roleBox(this, u"CheckBox5"_s, u"会员标志"_s)),
      BitBtn2(plainButton(u"保存(&S)"_s, this, u"BitBtn2"_s)),
      BitBtn3(plainButton(u"取消(&C)"_s, this, u"BitBtn3"_s)),
      m_tree(new TForm_AA_Tree_Select1(this)),
      m_treeHost(new TreeLookupHost(m_tree, BoxType, this))
{
    setObjectName(u"Form_AA_Company_Edit1"_s);
    setWindowTitle(u"新增资料"_s);
    BoxType->setAccessibleName(u"类别"_s);
    BitBtn2->setAccessibleName(u"保存"_s);
    BitBtn3->setAccessibleName(u"取消"_s);
    Edit3->setToolTip(u"双击选择地址"_s);
    auto *boxes = new QFormLayout;
    boxes->addRow(requiredLabel(u"名称："_s, this), Edit1);
    boxes->addRow(new QLabel(u"类别："_s, this), BoxType);
    boxes->addRow(new QLabel(u"联系人："_s, this), Edit2);
    boxes->addRow(new QLabel(u"联系电话："_s, this), Edit4);
    boxes->addRow(new QLabel(u"地址："_s, this), Edit3);
    auto *side = new QVBoxLayout;
    for (QWidget *widget :
        std::initializer_list<QWidget *> { CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, BitBtn2, BitBtn3 })
        side->addWidget(widget);
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(side);
    resize(347, 331);
    chainTabOrder({ Edit1, BoxType, Edit2, Edit4, Edit3 });
    moveFocusOnEnter(Edit1, BoxType);
    moveFocusOnEnter(Edit2, Edit4);
    moveFocusOnEnter(Edit4, Edit3);
    moveFocusOnEnter(Edit3, BitBtn2);
    moveFocusOnEnter(BoxType, Edit2);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_AA_Company_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The line box has no double-click signal, so the dialog watches its events to open the
    // address choice.
    Edit3->installEventFilter(this);
}

void TForm_AA_Company_Edit1::Prefill(const QString &typed)
{
    const TypedPartner parts = splitTypedPartner(typed);
    if (!parts.name.isEmpty()) {
        Edit1->setText(parts.name);
        Edit2->setText(parts.name);
    }
    if (!parts.phone.isEmpty())
        Edit4->setText(parts.phone);
}

// The categories of the role the caller fixed: customers' when 客户标志 cannot be changed, else the partners'.
void TForm_AA_Company_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading the tree again and moving the focus would then disturb an entry in
    // progress.
    if (event->spontaneous())
        return;
    const bool customers = !CheckBox1->isEnabled();
    // Kept in a member because insertRequest stores the chosen category under this same column;
    // tree and column must always be switched together.
    m_treeKey = customers ? u"customertypeid"_s : u"providertypeid"_s;
    m_tree->show();
    m_tree->LoadTree(customers ? u"aa_customertype"_s : u"aa_providertype"_s, m_treeKey);
    m_tree->hide();
    Edit1->setFocus();
}

// Returns false so that a check can report and fail in one statement. The focus may be null when
// no single box is at fault.
bool TForm_AA_Company_Edit1::refuse(const QString &message, QWidget *focus)
{
    InfoBox(message);
    if (focus)
        focus->setFocus();
    return false;
}

// Stops at the first failing check, so one message is shown at a time. The lengths are inclusive
// limits: a name of 200 characters passes, one of 201 is refused.
bool TForm_AA_Company_Edit1::checkBoxes()
{
    if (Edit1->text().isEmpty())
        return refuse(u"名称不能为空，请重新输入！"_s, Edit1);
    if (Edit1->text().size() > 200)
        return refuse(u"名称太长，请重新输入！"_s, Edit1);
    if (Edit2->text().size() > 50)
        return refuse(u"联系人太长！"_s, Edit2);
    if (Edit4->text().size() > 100)
        return refuse(u"联系电话太长！"_s, Edit4);
    if (Edit3->text().size() > 100)
        return refuse(u"地址太长！"_s, Edit3);
    // The member box is not counted: an entry ticked only as a member is still refused.
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked() && !CheckBox3->isChecked() && !CheckBox4->isChecked())
        return refuse(u"请确定单位标志！"_s, nullptr);
    return true;
}

// Fields and values are two parallel lists, so whatever adds to one must add to the other at the
// same place. The one exception is tablecode, which has to stay last: a customer with only a name
// has 7 fields and 6 values.
RowInsertRequest TForm_AA_Company_Edit1::insertRequest() const
{
    // The clock is read once, so that both stamps show the same day even when saving around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList fields { u"name"_s, u"namecode"_s, u"startdate"_s, u"updatetime"_s, u"updateopid"_s };
    QStringList values { quoted(Edit1->text()), quoted(SpellCode(Edit1->text())), quoted(now.toString(u"yyyy-MM-dd"_s)),
        quoted(now.toString(u"yyyy-MM-dd hh:mm:ss"_s)), QString::number(Session().CurrentStaffId) };
    for (const auto &[field, box] :
        { std::pair { u"linkman"_s, Edit2 }, std::pair { u"phone"_s, Edit4 }, std::pair { u"adr"_s, Edit3 } }) {
        // An empty box is left out of the insert instead of being written as empty text.
        if (!box->text().isEmpty()) {
            fields << field;
            values << quoted(box->text());
        }
    }
    // 0 means that no category was chosen, and the column is then left out.
    if (m_treeHost->chosenId() != 0) {
        fields << m_treeKey;
        values << QString::number(m_treeHost->chosenId());
    }
    for (const auto &[field, box] : { std::pair { u"customer"_s, CheckBox1 }, std::pair { u"provider"_s, CheckBox2 },
             std::pair { u"shop"_s, CheckBox3 }, std::pair { u"express"_s, CheckBox4 },
             std::pair { u"memberflag"_s, CheckBox5 } }) {
        if (box->isChecked()) {
            fields << field;
            values << u"1"_s;
        }
    }
    fields << u"tablecode"_s; // its value is the code the server draws
    // The customer tick decides the numbering alone: an entry ticked as both customer and supplier
    // gets 1, one without the customer tick gets 2.
    return { u"aa_company"_s, { fields.join(u','), values.join(u','), u"companyid<0"_s, u"编号"_s, u"companyid"_s },
        RowNumbering { 1, CheckBox1->isChecked() ? 1 : 2, Session().CurrentStaffId } };
}

void TForm_AA_Company_Edit1::BitBtn2Click()
{
    if (!checkBoxes())
        return;
    const RowInsertRequest request = insertRequest();
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Insert2(request); });
    // No reply at all means that the call itself failed; the boxes keep their contents for another
    // try.
    if (!reply) {
        Edit1->setFocus();
        return;
    }
    const KeyReply &answer = *reply;
    // Copied before the answer is tested, so the key alone is no sign of success: callers have to
    // look at Accepted, which is set only on the way to accept.
    NewCompanyId = answer.key;
    if (!answer.succeeded()) {
        refuse(answer.message, Edit1);
        return;
    }
    Accepted = 1;
    accept();
}

bool TForm_AA_Company_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::MouseButtonDblClick)
        SelectAddress(Edit3);
    return QDialog::eventFilter(watched, event);
}
