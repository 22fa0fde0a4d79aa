/*
 * Lets the user pick a source and a target account set and has AccountSetAdmin copy the base data
 * between them. The constructor builds the two boxes and calls FormShow, which fills both from the
 * same list and stores each set's sysinfoid as item data. BitBtn1Click reads those ids back,
 * refuses a missing or identical choice, and asks for confirmation before the copy starts. A
 * refusal, a declined question or a failed copy leaves the dialog open with its selection.
 */
#include "Accountconfig_edit3.h"

#include "AccountSetAdmin.h"
#include "Database.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "Xt_myhint.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AccountConfig_Edit3::TForm_AccountConfig_Edit3(QWidget *parent) : QDialog(parent, fixedDialogFlags)
{
    setObjectName(u"Form_AccountConfig_Edit3"_s);
    setWindowTitle(u"复制帐套基础数据"_s);
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    for (QComboBox *box : { ComboBox2, ComboBox1 }) {
        box->setEditable(false);
        box->setMaxVisibleItems(20);
    }
    auto *fields = new QFormLayout;
    fields->addRow(u"将源帐套基础数据："_s, ComboBox2);
    fields->addRow(u"复制到目标帐套："_s, ComboBox1);
    BitBtn1 = named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn1"_s);
    BitBtn2 = named(new QPushButton(u"退出(&C)"_s, this), u"BitBtn2"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fixAndCentre(this, 347, 165);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AccountConfig_Edit3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

// Can be called again, because each box is cleared before it is filled. If the list cannot be
// read, the error is shown and rows stays empty, so both boxes offer just the blank entry.
void TForm_AccountConfig_Edit3::FormShow()
{
    QList<AccountSetAdmin::Row> rows;
    try {
        rows = AccountSetAdmin::list();
    } catch (const DatabaseError &e) {
        MessageBoxes::error(this, e.message());
    }
    for (QComboBox *box : { ComboBox2, ComboBox1 }) {
        box->clear();
        // The blank entry lets the user take back a choice. Its empty text is what BitBtn1Click
        // refuses, so its id 0 is not passed on to the copy.
        box->addItem(QString(), 0);
        // Disabled sets are not offered.
        for (const AccountSetAdmin::Row &row : std::as_const(rows)) {
            if (!row.disabled)
                box->addItem(row.accountName, row.sysinfoid);
        }
        // Adding the first item to an empty box selects it, so the selection is removed
        // explicitly. With index -1 the current text is empty too and meets the same refusal as
        // the blank entry.
        box->setCurrentIndex(-1);
    }
}

void TForm_AccountConfig_Edit3::refuse(const QString &text, QWidget *focus)
{
    MessageBoxes::information(this, text);
    focus->setFocus();
}

void TForm_AccountConfig_Edit3::BitBtn1Click()
{
    if (ComboBox2->currentText().isEmpty())
        return refuse(u"源帐套不能为空，请重新选择！"_s, ComboBox2);
    if (ComboBox1->currentText().isEmpty())
        return refuse(u"目标帐套不能为空，请重新选择！"_s, ComboBox1);
    // Read only after both texts were found to be filled, since a box without a selection would
    // also convert to 0. The comparison goes by id and does not depend on the displayed names.
    const int source = ComboBox2->currentData().toInt();
    const int target = ComboBox1->currentData().toInt();
    if (source == target)
        return refuse(u"源帐套和目标帐套不能相同，请重新选择！"_s, ComboBox2);
    // The last point at which nothing has been changed: the copy empties the target set, so a
    // declined question must return before it.
    if (!MessageBoxes::question(
            this, u"是否确定复制帐套基础数据？复制前，系统将自动【清空目标帐套】的【所有数据】！"_s))
        return;
    const AccountSetAdmin::Outcome outcome
        = whileWaiting(u"正在复制数据，请稍候......"_s, [&] { return AccountSetAdmin::copyBaseData(source, target); });
    if (!outcome.succeeded)
        return MessageBoxes::information(this, outcome.message);
    MessageBoxes::information(this, u"复制帐套基础数据成功！"_s);
    accept();
}
