/*
 * Builds the dialog that collects a new settlement party, a new amount, or both, and turns them
 * into column values for the caller. The mode picks the partners offered and the columns written.
 * Typing in the party box searches through the lookup host, and only a picked entry yields an id;
 * leaving either box normalises its content. OK repeats that normalising, checks the input and
 * sets Accepted, which Values() requires before it returns anything.
 */
#include "delivery/Ex_charge_edit1.h"

#include "FormParts.h"
#include "core/Aa_two_select1.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The partners a mode offers besides the typed filter: settling shops or logistics companies.
QString kindFilter(int mode)
{
    // Mode 1 offers logistics companies and every other value the settling shops. The text starts
    // with " and" because it is appended to a condition that already exists, so it cannot stand
    // alone.
    return mode == 1 ? u" and express=1"_s : u" and echargeflag1=1"_s;
}

// The amount the text reads; negative or no number reads as none.
std::optional<double> amountText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}
} // namespace

TForm_EX_Charge_Edit1::TForm_EX_Charge_Edit1(QWidget *owner, int mode)
    : QDialog(owner, fixedDialogFlags),
      Mode(mode),
      CheckBox1(named(new QCheckBox(u"结算对象"_s, this), u"CheckBox1"_s)),
      BoxProvider(named(new LookupComboBox(this), u"BoxProvider"_s)),
      CheckBox2(named(new QCheckBox(u"结算金额"_s, this), u"CheckBox2"_s)),
      Edit1(named(new QLineEdit(u"0"_s, this), u"Edit1"_s)),
      Form_AA_Two_Select11(named(new TForm_AA_Two_Select1(this), u"Form_AA_Two_Select11"_s)),
      BitBtn2(plainButton(u"确定(&O)"_s, this, u"BitBtn2"_s)),
      BitBtn3(plainButton(u"取消(&C)"_s, this, u"BitBtn3"_s)),
      m_host(new LookupHost(Form_AA_Two_Select11, this))
{
    setObjectName(u"Form_EX_Charge_Edit1"_s);
    setWindowTitle(u"结算信息"_s);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    BoxProvider->setEditable(true);
    BoxProvider->setCompleter(nullptr);
    const QString party = mode == 1 ? u"物流公司"_s : u"结算商场"_s;
    CheckBox1->setAccessibleName(u"结算对象"_s);
    CheckBox2->setAccessibleName(u"结算金额"_s);
    BoxProvider->setAccessibleName(party);
    Edit1->setAccessibleName(u"结算金额"_s);
    Form_AA_Two_Select11->DBGridEh1->setAccessibleName(party + u"列表"_s);
    BitBtn2->setAccessibleName(u"确定"_s);
    BitBtn3->setAccessibleName(u"取消"_s);
    auto *fields = new QGridLayout;
    fields->addWidget(CheckBox1, 0, 0);
    fields->addWidget(BoxProvider, 0, 1);
    fields->addWidget(CheckBox2, 1, 0);
    fields->addWidget(Edit1, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttonRow(BitBtn2, BitBtn3));
    fixAndCentre(this, 347, 196);
    // Mode is captured by value because the filter runs after the constructor has returned. The
    // partner kind is added to both the base condition and the typed filter, so a typed search
    // stays within the same kind of partner.
    m_host->addTarget({ .combo = BoxProvider,
        .table = u"aa_company"_s,
        .keyField = u"companyid"_s,
        .baseCondition = u"companyid>1"_s + kindFilter(mode),
        .fields = u"top 10 *"_s,
        .orderBy = u"companyid asc"_s,
        .filter =
            [mode](const QString &quoted) {
                // Typing "ab" in mode 1 gives (name like '%ab%' or tablecode like '%ab%' or
                // namecode like '%ab%') and express=1. The brackets keep the kind test applied to
                // all three alternatives, since "and" binds tighter than "or".
                const QString like = u" like '%"_s + quoted + u"%'"_s;
                return u"(name"_s + like + u" or tablecode"_s + like + u" or namecode"_s + like + u')'
                    + kindFilter(mode);
            },
        .chosen = {},
        .emptyMessage = u"该厂商名称不存在，请重新选择！"_s,
        .moveOn = [this] { Edit1->setFocus(); } });
    connect(BoxProvider->lineEdit(), &QLineEdit::editingFinished, this, &TForm_EX_Charge_Edit1::leaveParty);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_EX_Charge_Edit1::leaveAmount);
    connect(Edit1, &QLineEdit::returnPressed, BitBtn2, [this] { BitBtn2->setFocus(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_EX_Charge_Edit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// A typed name that was never picked does not survive leaving the box.
void TForm_EX_Charge_Edit1::leaveParty()
{
    // An id of 0 means nothing was picked. The text stays while the selection list is visible,
    // because focus may have left the box only to pick from that list.
    PartyId = m_host->target(0).chosenId;
    if (PartyId == 0 && !Form_AA_Two_Select11->isVisible())
        BoxProvider->lineEdit()->clear();
}

void TForm_EX_Charge_Edit1::leaveAmount()
{
    if (!amountText(Edit1->text()))
        Edit1->setText(u"0"_s);
}

void TForm_EX_Charge_Edit1::BitBtn2Click()
{
    // OK reached by its accelerator: the steps of leaving the boxes run first.
    PartyId = m_host->target(0).chosenId;
    // Here the text goes even if the selection list is still showing, so the empty check below
    // also catches a name that was typed but not picked.
    if (PartyId == 0)
        BoxProvider->lineEdit()->clear();
    leaveAmount();
    if (BoxProvider->currentText().isEmpty() && CheckBox1->isChecked()) {
        InfoBox(u"结算对象不能为空！"_s);
        BoxProvider->setFocus();
        return;
    }
    // With both boxes unticked Values() would be empty and the bills would have nothing to change,
    // so the dialog stays open.
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked()) {
        InfoBox(u"结算对象和结算金额必须勾选任一项！"_s);
        BoxProvider->setFocus();
        return;
    }
    // leaveAmount() has already replaced unreadable text with "0", so the amount is zero or more.
    Amount = amountText(Edit1->text()).value_or(0);
    Accepted = 1;
    accept();
}

QList<ColumnValue> TForm_EX_Charge_Edit1::Values() const
{
    if (Accepted != 1)
        return {};
    QList<ColumnValue> values;
    // Mode 1 with party 7 and amount 120.5, both ticked, gives deliveryid=7 and deliveryamt=120.5.
    // Mode 0 writes the same input to chargeshopid and shopamt. An unticked box adds no column, so
    // that column is left out of the change.
    if (CheckBox1->isChecked())
        values << ColumnValue::integer(Mode == 1 ? u"deliveryid"_s : u"chargeshopid"_s, PartyId);
    if (CheckBox2->isChecked())
        values << ColumnValue::money(Mode == 1 ? u"deliveryamt"_s : u"shopamt"_s, Money::fromDouble(Amount));
    return values;
}
