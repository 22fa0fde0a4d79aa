/*
 * Declares the store catalogue as data and adds the little behaviour its editor needs.
 * storeDictionary describes the list, the editor fields and the columns written, and both the list
 * form and the editor are built from it. The editor locks the stock kind of a saved store in
 * recordLoaded, and eventFilter reads that lock to decide where Enter goes.
 */
#include "stores/Aa_store.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

DictionaryDeclaration storeDictionary()
{
    // The same two lists word the codes in the grid and fill the editor's boxes, so both read
    // alike. The store picker's condition typeflag1=1 means waste stock, which is 废品 at index 1;
    // reordering the words would change what stored codes mean.
    const QStringList stockKinds { u"良品"_s, u"废品"_s };
    const QStringList storeKinds { u"公司库"_s, u"员工库"_s };
    EditorField stock { u"ComboBox1"_s, u"属性1"_s, u"typeflag1"_s, Kind::Choice };
    stock.choices = stockKinds;
    EditorField kind { u"ComboBox2"_s, u"属性2"_s, u"typeflag2"_s, Kind::Choice };
    kind.choices = storeKinds;
    // The six fields, the insert columns and the update columns name the same six columns, so a
    // new field has to be added to each. typeflag1 stands among the update columns too; what keeps
    // a saved stock kind is the box that recordLoaded disables.
    return { .listName = u"Form_AA_Store"_s,
        .editorName = u"Form_AA_Store_Edit1"_s,
        .listCaption = u"仓库目录"_s,
        .editorCaption = u"仓库资料"_s,
        .table = u"aa_store"_s,
        .rightsRow = u"01005"_s,
        .layout = RowLayout({ { u"属性1"_s, u"typeflag1"_s, 70, Column::Coded, stockKinds },
                                { u"属性2"_s, u"typeflag2"_s, 70, Column::Coded, storeKinds },
                                { u"仓库"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 80 },
                                { u"备注"_s, u"remark"_s, 115 }, { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            u"storeid"_s),
        .fields = { { u"Edit1"_s, u"仓库"_s, u"name"_s, Kind::Name, 50, u"仓库太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码内容太长，请重新输入！"_s }, stock,
            kind, { u"Edit3"_s, u"备注"_s, u"remark"_s, Kind::Text, 100, u"备注内容太长，请重新输入！"_s },
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"useflag"_s, u"remark"_s, u"typeflag1"_s, u"typeflag2"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"typeflag1"_s, u"typeflag2"_s, u"useflag"_s, u"remark"_s },
        .duplicateCaption = u"仓库"_s,
        .listFrom = u"v_aa_storelist"_s,
        .emptyName = u"仓库不能为空！"_s };
}

TForm_AA_Store_Edit1::TForm_AA_Store_Edit1(QWidget *owner) : RecordEditor(storeDictionary(), owner)
{
    Label6 = new QLabel(u"(属性一旦保存后将不能修改)"_s, this);
    Label6->setObjectName(u"Label6"_s);
    Label6->setAccessibleName(Label6->text());
    int row = 0;
    QFormLayout::ItemRole role {};
    // The label goes directly below the stock kind, wherever the declaration put it: with the box
    // in row 2 the label becomes row 3.
    boxLayout()->getWidgetPosition(choice(u"typeflag1"_s), &row, &role);
    boxLayout()->insertRow(row + 1, QString(), Label6);
    edit(u"namecode"_s)->installEventFilter(this);
}

void TForm_AA_Store_Edit1::recordLoaded(const QVariantMap &, int mode)
{
    // Mode 0 is a new store; in other modes the box is disabled, which eventFilter also relies on.
    choice(u"typeflag1"_s)->setEnabled(mode == 0);
}

bool TForm_AA_Store_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit(u"namecode"_s))
        return RecordEditor::eventFilter(watched, event);
    // The event type is tested first because the casts are valid for key events only. Return is
    // the main key, Enter the one on the keypad.
    const bool enter = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (enter && !choice(u"typeflag1"_s)->isEnabled()) {
        edit(u"remark"_s)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Remaining events of this box go to QDialog's filter and so bypass RecordEditor's.
    return QDialog::eventFilter(watched, event);
}
