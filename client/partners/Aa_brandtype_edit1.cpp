/*
 * Edits one brand coverage row in the DataSetModel handed in, without sending anything to the
 * server itself. EditMode and CurrentRow must be set before the dialog is shown, because showing
 * it fills the boxes and loads the row. m_loaded keeps the values as loaded, and comparing them
 * with the boxes decides whether leaving asks to save. Stepping, Escape and closing the window all
 * pass through that question.
 */
#include "partners/Aa_brandtype_edit1.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The position is the code stored in typeflag1 and typeflag2 (不限 0, 安装 1, 维修 2), so reordering
// would change the meaning of saved rows.
const QStringList attributes { u"不限"_s, u"安装"_s, u"维修"_s };

QComboBox *listBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new QComboBox(parent), name);
    box->setAccessibleName(label);
    return box;
}

// A list box filled from a table: an empty entry of value 0, then the rows' names with their keys.
void fillFrom(QComboBox *box, const QueryRequest &query, const QString &key)
{
    // The boxes are refilled each time the dialog is shown, so old entries must go first. If the
    // query fails, only the empty entry remains.
    box->clear();
    box->addItem(QString(), 0);
    const std::optional<DataSet> rows = queryRows(query);
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        box->addItem(rows->value(row, u"name"_s).toString(), rows->value(row, key).toInt());
}
} // namespace

TForm_AA_BrandType_Edit1::TForm_AA_BrandType_Edit1(DataSetModel *rows, int currentRow, QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      CurrentRow(currentRow),
      ComboBox1(listBox(this, u"ComboBox1"_s, u"产品品牌"_s)),
      BoxType(listBox(this, u"BoxType"_s, u"产品类别"_s)),
      ComboBox2(listBox(this, u"ComboBox2"_s, u"保内结算属性"_s)),
      ComboBox3(listBox(this, u"ComboBox3"_s, u"信息费结算属性"_s)),
      Edit2(named(new QLineEdit(this), u"Edit2"_s)),
      SpeedButton1(toolButton(u"前一记录(&B)"_s, this, u"SpeedButton1"_s)),
      SpeedButton2(toolButton(u"后一记录(&N)"_s, this, u"SpeedButton2"_s)),
      BitBtn1(plainButton(u"保存新增(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"保存退出(&A)"_s, this, u"BitBtn2"_s)),
      BitBtn3(plainButton(u"取消退出(&C)"_s, this, u"BitBtn3"_s)),
      m_rows(rows)
{
    setObjectName(u"Form_AA_BrandType_Edit1"_s);
    setWindowTitle(u"包含产品品牌类别"_s);
    Edit2->setAccessibleName(u"备注"_s);
    auto *form = new QFormLayout;
    form->addRow(u"产品品牌："_s, ComboBox1);
    form->addRow(u"产品类别："_s, BoxType);
    form->addRow(u"保内结算属性："_s, ComboBox2);
    form->addRow(u"信息费结算属性："_s, ComboBox3);
    form->addRow(u"备注："_s, Edit2);
    auto *buttons = new QHBoxLayout;
    for (QAbstractButton *button :
        std::initializer_list<QAbstractButton *> { SpeedButton1, SpeedButton2, BitBtn1, BitBtn2, BitBtn3 }) {
        button->setAccessibleName(QString(button->text()).remove(u'&'));
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    moveFocusOnEnter(ComboBox1, BoxType);
    moveFocusOnEnter(BoxType, ComboBox2);
    moveFocusOnEnter(ComboBox2, ComboBox3);
    moveFocusOnEnter(ComboBox3, Edit2);
    moveFocusOnEnter(Edit2, BitBtn1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { step(-1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { step(1); });
    // Appends even when an existing row is on display, which makes a changed copy of it.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveRow(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (SaveRow(EditMode)) {
            // Keeps reject() from asking about changes that are already settled. The next show
            // resets it.
            m_skipQuestion = true;
            reject();
        }
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        m_skipQuestion = true;
        reject();
    });
}

void TForm_AA_BrandType_Edit1::fillChoices()
{
    fillFrom(ComboBox1, { 0, u"aa_brand"_s, u"name,brandid"_s, u"name asc"_s, 1, u"useflag=0"_s }, u"brandid"_s);
    // Categories in tree order; the empty entry stands for none.
    fillFrom(BoxType, { 0, u"aa_goodstype"_s, u"name,goodstypeid,levelcode"_s, u"levelcode asc"_s, 1, u"useflag=0"_s },
        u"goodstypeid"_s);
    for (QComboBox *box : { ComboBox2, ComboBox3 }) {
        box->clear();
        for (int code = 0; code < attributes.size(); ++code)
            box->addItem(attributes.at(code), code);
    }
}

void TForm_AA_BrandType_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reloading then would throw away what was typed.
    if (event->spontaneous())
        return;
    // Must precede LoadRow(), which selects entries by their stored keys.
    fillChoices();
    LoadRow(EditMode != 0 ? 1 : 0);
    m_skipQuestion = false;
}

// Uses the same keys and value types as m_loaded, since ConfirmLeave() and SaveRow() compare the
// two maps whole. A box without a selection counts as 0.
QVariantMap TForm_AA_BrandType_Edit1::shownValues() const
{
    return { { u"brandid"_s, ComboBox1->currentData().toInt() }, { u"goodstypeid"_s, BoxType->currentData().toInt() },
        { u"typeflag1"_s, ComboBox2->currentData().toInt() }, { u"typeflag2"_s, ComboBox3->currentData().toInt() },
        { u"remark"_s, Edit2->text() } };
}

void TForm_AA_BrandType_Edit1::LoadRow(int how)
{
    // For a new row, or an index outside the list, every field reads as a null value and so loads
    // as 0 or empty text.
    const bool onRow = how != 0 && CurrentRow >= 0 && CurrentRow < m_rows->dataSet().rowCount();
    const auto rowValue
        = [&](const QString &field) { return onRow ? m_rows->dataSet().value(CurrentRow, field) : QVariant(); };
    m_loaded = { { u"brandid"_s, rowValue(u"brandid"_s).toInt() },
        { u"goodstypeid"_s, rowValue(u"goodstypeid"_s).toInt() }, { u"typeflag1"_s, rowValue(u"typeflag1"_s).toInt() },
        { u"typeflag2"_s, rowValue(u"typeflag2"_s).toInt() }, { u"remark"_s, listCellText(rowValue(u"remark"_s)) } };
    if (how != 2) {
        // A brand that is not in the list, such as one no longer in use, gives −1 and leaves the
        // box unselected; SaveRow() then demands a choice. The other boxes fall back to their
        // first entry.
        ComboBox1->setCurrentIndex(ComboBox1->findData(m_loaded.value(u"brandid"_s)));
        BoxType->setCurrentIndex(qMax(0, BoxType->findData(m_loaded.value(u"goodstypeid"_s))));
        ComboBox2->setCurrentIndex(qMax(0, ComboBox2->findData(m_loaded.value(u"typeflag1"_s))));
        ComboBox3->setCurrentIndex(qMax(0, ComboBox3->findData(m_loaded.value(u"typeflag2"_s))));
        Edit2->setText(m_loaded.value(u"remark"_s).toString());
        if (how == 0)
            ComboBox1->setCurrentIndex(0);
    }
    ComboBox1->setFocus();
}

// True means the caller may go on. After Yes that depends on the save, so a missing brand keeps
// the dialog where it is; No drops the changes, and Cancel stays.
bool TForm_AA_BrandType_Edit1::ConfirmLeave()
{
    if (shownValues() == m_loaded || m_skipQuestion)
        return true;
    QMessageBox box(QMessageBox::Question, u"询问"_s, u"当前数据已更改，是否保存？"_s,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveRow(EditMode);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool TForm_AA_BrandType_Edit1::SaveRow(int mode)
{
    if (ComboBox1->currentData().toInt() == 0) {
        InfoBox(u"产品品牌不能为空！"_s);
        ComboBox1->setFocus();
        return false;
    }
    const QVariantMap values = shownValues();
    // An unchanged row is not written, so no change is logged for it.
    if (mode == 1 && values == m_loaded)
        return true;
    QVariantMap row = values;
    // The names go into the row beside their keys but stay out of the comparison with m_loaded,
    // which covers only what the user can edit.
    row.insert(u"by_brand"_s, ComboBox1->currentText());
    row.insert(u"by_goodstype"_s, BoxType->currentData().toInt() == 0 ? QString() : BoxType->currentText());
    // Without a current row, mode 1 falls through and appends instead.
    if (mode == 1 && CurrentRow >= 0) {
        m_rows->setLoggedValues(CurrentRow, row);
        // Takes the saved values as the new baseline without touching the boxes; otherwise leaving
        // would ask again.
        LoadRow(2);
        return true;
    }
    m_rows->insertLoggedRow(row);
    // Back to a blank new row, ready for the next entry.
    EditMode = 0;
    LoadRow(0);
    return true;
}

void TForm_AA_BrandType_Edit1::step(int offset)
{
    // The empty list must be ruled out, as the upper bound below would be −1.
    if (m_rows->dataSet().rowCount() == 0 || !ConfirmLeave())
        return;
    EditMode = 1;
    // The count is read after ConfirmLeave(), which may have appended a row. At the ends the index
    // stays put: with 3 rows, 2 + 1 is held at 2. From −1, either direction lands on row 0.
    CurrentRow = qBound(0, CurrentRow + offset, m_rows->dataSet().rowCount() - 1);
    LoadRow(1);
}

void TForm_AA_BrandType_Edit1::reject()
{
    if (ConfirmLeave())
        QDialog::reject();
}
