/*
 * Edits one row of the band grid and writes it back to the grid's rows, sending no request itself.
 * LoadRecord fills the boxes and keeps the same values in m_loaded; recordChanged compares that
 * copy with what shownValues reads from the boxes. SaveRecord uses the answer to skip an edit
 * without changes, and loads again after writing so that m_loaded fits the boxes. ApplyBandMode
 * runs after each load and each change of the mode box.
 */
#include "goods/Aa_goods_edit2.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "Money.h"
#include "kit/ListView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The order pairs with Edit1 to Edit4: shownValues and LoadRecord join the two lists by index, so
// both must change together.
const QStringList numberFields { u"startamt"_s, u"endamt"_s, u"dispatchamt"_s, u"dispatchrate"_s };

// Text that cannot be parsed or is below zero counts as 0, so "-5" gives 0 even when the box was
// not corrected yet.
Money amountOf(const QString &text)
{
    const std::optional<Money> number = Money::parse(text.trimmed());
    return number && *number >= Money() ? *number : Money();
}

QLineEdit *numberBox(const QString &name, QWidget *owner)
{
    auto *box = named(new QLineEdit(owner), name);
    // editingFinished follows the user's typing, not setText, so values filled in by LoadRecord do
    // not pass through this check.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        const std::optional<Money> number = Money::parse(box->text().trimmed());
        if (!number || *number < Money())
            box->setText(u"0"_s);
    });
    return box;
}
}

TForm_AA_Goods_Edit2::TForm_AA_Goods_Edit2(ListView *bands, QWidget *owner)
    : RowEditDialog(owner, true),
      ComboBox1(named(new QComboBox(this), u"ComboBox1"_s)),
      Edit1(numberBox(u"Edit1"_s, this)),
      Edit2(numberBox(u"Edit2"_s, this)),
      Edit3(numberBox(u"Edit3"_s, this)),
      Edit4(numberBox(u"Edit4"_s, this)),
      Edit5(named(new QLineEdit(this), u"Edit5"_s)),
      m_bands(bands)
{
    setObjectName(u"Form_AA_Goods_Edit2"_s);
    setWindowTitle(u"区间提成设置"_s);
    ComboBox1->addItem(u"按固定金额"_s, 0);
    ComboBox1->addItem(u"按比例"_s, 1);
    auto *boxes = new QFormLayout;
    const QList<std::pair<QString, QWidget *>> rows { { u"方式"_s, ComboBox1 }, { u"起始值"_s, Edit1 },
        { u"截止值"_s, Edit2 }, { u"提成金额"_s, Edit3 }, { u"提成比例"_s, Edit4 }, { u"备注"_s, Edit5 } };
    QWidget *previous = nullptr;
    for (const auto &[label, box] : rows) {
        box->setAccessibleName(label);
        boxes->addRow(label + u"："_s, box);
        if (previous)
            moveFocusOnEnter(previous, box);
        previous = box;
    }
    moveFocusOnEnter(Edit5, BitBtn1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttonColumn());
    resize(347, 368);
    // Connected after the items are added, because the first addItem moves the index from -1 to 0
    // and would already run the slot.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_AA_Goods_Edit2::ApplyBandMode);
}

QVariantMap TForm_AA_Goods_Edit2::shownValues() const
{
    QVariantMap values { { u"typeflag"_s, ComboBox1->currentData().toInt() }, { u"remark"_s, Edit5->text() } };
    const QList<QLineEdit *> boxes { Edit1, Edit2, Edit3, Edit4 };
    for (int i = 0; i < boxes.size(); ++i)
        values.insert(numberFields.at(i), QVariant::fromValue(amountOf(boxes.at(i)->text())));
    return values;
}

void TForm_AA_Goods_Edit2::LoadRecord(int mode)
{
    const int row = m_bands->currentSourceRow();
    // Without a current band, mode 1 starts from the same zero record as a new one.
    if (mode == 0 || row < 0) {
        m_loaded = { { u"typeflag"_s, 0 }, { u"remark"_s, QString() } };
        for (const QString &field : numberFields)
            m_loaded.insert(field, QVariant::fromValue(Money()));
    } else if (mode == 1) {
        m_loaded = { { u"typeflag"_s, m_bands->rows()->value(row, u"typeflag"_s).toInt() },
            { u"remark"_s, m_bands->rows()->value(row, u"remark"_s).toString() } };
        for (const QString &field : numberFields)
            m_loaded.insert(field, QVariant::fromValue(m_bands->rows()->value(row, field).value<Money>()));
    } else {
        m_loaded = shownValues();
    }
    if (mode != 2) {
        // findData gives -1 for a typeflag the box does not offer; qMax then shows the first mode.
        ComboBox1->setCurrentIndex(qMax(0, ComboBox1->findData(m_loaded.value(u"typeflag"_s).toInt())));
        const QList<QLineEdit *> boxes { Edit1, Edit2, Edit3, Edit4 };
        for (int i = 0; i < boxes.size(); ++i)
            boxes.at(i)->setText(m_loaded.value(numberFields.at(i)).value<Money>().toString());
        Edit5->setText(m_loaded.value(u"remark"_s).toString());
    }
    // Must follow the setText calls above, which would otherwise refill the box that has to stay
    // at 0.
    ApplyBandMode();
    ComboBox1->setFocus();
}

// A band pays either an amount or a rate: the other box holds 0 and is read-only.
void TForm_AA_Goods_Edit2::ApplyBandMode()
{
    const bool amount = ComboBox1->currentIndex() == 0;
    QLineEdit *paid = amount ? Edit3 : Edit4;
    QLineEdit *unpaid = amount ? Edit4 : Edit3;
    paid->setReadOnly(false);
    paid->setBackgroundRole(QPalette::Base);
    // Changing the mode discards the other figure: 30 in Edit3 becomes 0 on a change to the rate
    // and stays 0 on the way back.
    unpaid->setText(u"0"_s);
    unpaid->setReadOnly(true);
    unpaid->setAutoFillBackground(true);
    unpaid->setBackgroundRole(QPalette::Button);
}

bool TForm_AA_Goods_Edit2::recordChanged() const
{
    const QVariantMap shown = shownValues();
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.key() == u"typeflag"_s ? it.value().toInt() != m_loaded.value(it.key()).toInt()
                                      : it.value() != m_loaded.value(it.key()))
            return true;
    }
    return false;
}

bool TForm_AA_Goods_Edit2::SaveRecord(int asEdit)
{
    if (asEdit != 0 && !recordChanged())
        return true;
    // An edit with no current band falls through and is appended as a new one.
    if (asEdit != 0 && m_bands->currentSourceRow() >= 0) {
        m_bands->rows()->setLoggedValues(m_bands->currentSourceRow(), shownValues());
        // Takes the saved boxes as the new baseline, so recordChanged is false until the next
        // change.
        LoadRecord(2);
        return true;
    }
    m_bands->appendLogged(shownValues());
    // The form stays ready for another new band with emptied boxes.
    EditMode = 0;
    LoadRecord(0);
    return true;
}

void TForm_AA_Goods_Edit2::step(int offset)
{
    // Asked before the move, because LoadRecord(1) overwrites both the boxes and m_loaded.
    if (m_bands->count() == 0 || !CanLeaveRecord())
        return;
    EditMode = 1;
    // Stops at the ends: with three bands, row 2 and offset 1 give 3, which is held at 2.
    m_bands->setCurrentRow(qBound(0, m_bands->currentSourceRow() + offset, m_bands->count() - 1));
    LoadRecord(1);
}
