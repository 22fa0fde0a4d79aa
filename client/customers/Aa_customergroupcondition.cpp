#include "customers/Aa_customergroupcondition.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
// A list of (name, id) entries read at its first drop-down, after an empty entry of id 0; a failed read leaves it
// empty, and the next drop-down tries again.
class PickBox : public QComboBox
{
public:
    PickBox(QWidget *parent, QString table, QString key, QString where)
        : QComboBox(parent), m_table(std::move(table)), m_key(std::move(key)), m_where(std::move(where))
    {
    }

    void showPopup() override
    {
        if (count() == 0)
            fill();
        QComboBox::showPopup();
    }

    void fill()
    {
        const std::optional<DataSet> rows = queryRows({ 0, m_table, u"name,"_s + m_key, u"name asc"_s, 1, m_where });
        if (!rows)
            return;
        fillChoices(this, *rows, u"name"_s, m_key);
    }

private:
    QString m_table;
    QString m_key;
    QString m_where;
};

// A range bound as the number it reads: whatever reads no number counts as 0.
double boundOf(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// A bound written as the number it reads.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

QString dateOf(const QWidget *box)
{
    return static_cast<const QDateEdit *>(box)->date().toString(u"yyyy-MM-dd"_s);
}
} // namespace

TForm_AA_CustomerGroupCondition::TForm_AA_CustomerGroupCondition(QWidget *owner) : QDialog(owner, fixedDialogFlags)
{
    setObjectName(u"Form_AA_CustomerGroupCondition"_s);
    setWindowTitle(u"高级查询"_s);
    m_criteria = {
        { u"CheckBox1"_s, u"新增日期"_s, Input::Dates, u"startdate"_s, { u"DateTimePicker1"_s, u"DateTimePicker2"_s } },
        { u"CheckBox2"_s, u"更新日期"_s, Input::Dates, u"convert(nvarchar,a.updatetime,23)"_s,
            { u"DateTimePicker3"_s, u"DateTimePicker4"_s } },
        { u"CheckBox3"_s, u"客户编号"_s, Input::Like, u"tablecode"_s, { u"Edit2"_s } },
        { u"CheckBox7"_s, u"客户名称"_s, Input::Like, u"name"_s, { u"Edit1"_s } },
        { u"CheckBox4"_s, u"联系人"_s, Input::Like, u"linkman"_s, { u"Edit3"_s } },
        { u"CheckBox5"_s, u"联系电话"_s, Input::Like, u"phone"_s, { u"Edit4"_s } },
        { u"CheckBox6"_s, u"地址"_s, Input::Like, u"adr"_s, { u"Edit5"_s } },
        { u"CheckBox8"_s, u"业务员"_s, Input::Pick, u"salesmanid"_s, { u"BoxSalesman"_s } },
        { u"CheckBox10"_s, u"区域"_s, Input::Pick, u"areaid"_s, { u"BoxArea"_s } },
        { u"CheckBox9"_s, u"E_Mail"_s, Input::Like, u"e_mail"_s, { u"Edit7"_s } },
        { u"CheckBox11"_s, u"QQ"_s, Input::Like, u"qq"_s, { u"Edit9"_s } },
        { u"CheckBox12"_s, u"信用天数"_s, Input::Range, u"creditdays"_s, { u"Edit11"_s, u"Edit12"_s } },
        { u"CheckBox13"_s, u"应收款"_s, Input::Range, u"ar"_s, { u"Edit10"_s, u"Edit13"_s } },
        { u"CheckBox14"_s, u"应付款"_s, Input::Range, u"ap"_s, { u"Edit14"_s, u"Edit15"_s } },
        { u"CheckBox15"_s, u"往来余款"_s, Input::Range, u"balance"_s, { u"Edit16"_s, u"Edit17"_s } },
        { u"CheckBox16"_s, u"累计积分"_s, Input::Range, u"by_integral"_s, { u"Edit18"_s, u"Edit19"_s } },
        { u"CheckBox23"_s, u"更新人"_s, Input::Pick, u"updateopid"_s, { u"BoxOP"_s } },
        { u"CheckBox22"_s, u"备注"_s, Input::Like, u"remark"_s, { u"Edit20"_s } },
        { u"CheckBox17"_s, u"同为厂商标志"_s, Input::Flag, u"provider"_s, {} },
        { u"CheckBox18"_s, u"同为物流标志"_s, Input::Flag, u"express"_s, {} },
        { u"CheckBox19"_s, u"回访标志"_s, Input::Flag, u"visit"_s, {} },
        { u"CheckBox20"_s, u"会员标志"_s, Input::Flag, u"memberflag"_s, {} },
        { u"CheckBox21"_s, u"停用标志"_s, Input::Flag, u"useflag"_s, {} },
    };
    m_grid = new QGridLayout;
    for (int i = 0; i < m_criteria.size(); ++i)
        addCriterion(m_criteria[i], i);
    auto *ok = plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s);
    auto *cancel = plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TForm_AA_CustomerGroupCondition::confirm);
    connect(cancel, &QPushButton::clicked, this, &TForm_AA_CustomerGroupCondition::cancel);
}

// Criteria stand in two columns: the tick box, then its one or two input boxes.
void TForm_AA_CustomerGroupCondition::addCriterion(Criterion &criterion, int place)
{
    const int row = place % 12;
    const int column = place / 12 * 3;
    auto *tick = named(new QCheckBox(criterion.caption, this), criterion.box);
    tick->setAccessibleName(criterion.caption);
    m_grid->addWidget(tick, row, column);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < criterion.inputs.size(); ++i) {
        QWidget *input = nullptr;
        if (criterion.input == Input::Dates) {
            auto *date = new QDateEdit(i == 0 ? QDate(today.year(), today.month(), 1) : today, this);
            date->setDisplayFormat(u"yyyy-MM-dd"_s);
            date->setCalendarPopup(true);
            input = date;
        } else if (criterion.input == Input::Pick) {
            input = pickBox(criterion.column);
        } else {
            auto *box = new QLineEdit(criterion.input == Input::Range ? u"0"_s : QString(), this);
            if (criterion.input == Input::Range)
                connect(box, &QLineEdit::editingFinished, box, [box] { box->setText(numberText(boundOf(box))); });
            input = box;
        }
        named(input, criterion.inputs.at(i))->setAccessibleName(criterion.caption + (i == 0 ? QString() : u"至"_s));
        m_grid->addWidget(input, row, column + 1 + i);
        criterion.widgets.append(input);
    }
}

QComboBox *TForm_AA_CustomerGroupCondition::pickBox(const QString &column)
{
    if (column == u"areaid"_s)
        return new PickBox(this, u"aa_area"_s, u"areaid"_s, u"useflag=0"_s);
    return new PickBox(this, u"aa_staff"_s, u"staffid"_s,
        column == u"salesmanid"_s ? u"useflag=0 and salesman=1"_s : u"useflag=0 and loginflag=1"_s);
}

QCheckBox *TForm_AA_CustomerGroupCondition::criterion(const QString &name) const
{
    return findChild<QCheckBox *>(name);
}

// One ticked criterion's part of the where text; nothing for an empty text or the empty entry. Texts go in with
// their quotes doubled, bounds as the numbers they read.
QString TForm_AA_CustomerGroupCondition::conditionOf(const Criterion &criterion) const
{
    const QString column = u"a."_s + criterion.column;
    switch (criterion.input) {
    case Input::Dates: {
        const QString compared = criterion.column.startsWith(u"convert"_s) ? criterion.column : column;
        return u" and ("_s + compared + u">='"_s + dateOf(criterion.widgets.at(0)) + u"' and "_s + compared + u"<='"_s
            + dateOf(criterion.widgets.at(1)) + u"')"_s;
    }
    case Input::Like: {
        const QString text = static_cast<QLineEdit *>(criterion.widgets.at(0))->text();
        return text.isEmpty() ? QString() : u" and ("_s + column + u" like '%"_s + QuoteSql(text) + u"%')"_s;
    }
    case Input::Pick: {
        const int id = static_cast<QComboBox *>(criterion.widgets.at(0))->currentData().toInt();
        return id == 0 ? QString() : u" and ("_s + column + u'=' + QString::number(id) + u')';
    }
    case Input::Range:
        return u" and ("_s + column + u">="_s + numberText(boundOf(static_cast<QLineEdit *>(criterion.widgets.at(0))))
            + u" and "_s + column + u"<="_s + numberText(boundOf(static_cast<QLineEdit *>(criterion.widgets.at(1))))
            + u')';
    case Input::Flag:
        return u" and ("_s + column + u"=1)"_s;
    }
    return {};
}

void TForm_AA_CustomerGroupCondition::confirm()
{
    QString text = u"1=1"_s;
    for (const Criterion &criterion : std::as_const(m_criteria)) {
        if (criterion.box.isEmpty() || !this->criterion(criterion.box)->isChecked())
            continue;
        text += conditionOf(criterion);
    }
    ConditionText = text;
    accept();
}

void TForm_AA_CustomerGroupCondition::cancel()
{
    ConditionText.clear();
    reject();
}
