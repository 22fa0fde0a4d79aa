/*
 * Runs fifteen small lookup lists through one list form and one editor, both described by a
 * DictionaryKind entry. A click in the tree stores the entry in Kind, turns it into a declaration
 * with kindDictionary() and reloads the list; an editor opened afterwards is built from that same
 * Kind. Two kinds share aa_inouttype and are told apart by typeflag, which enters the load
 * condition, the duplicate test, the stamp on new rows and the delete-all condition. Rows of
 * aa_roletype with a nonzero sysflag are locked in the editor and kept out of deletion.
 */
#include "dicts/Aa_baseinfo.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;
using Column = RowColumn::Kind;

namespace {
// Switches the sysflag handling on: the list and the editor compare a kind's table with this name
// before they look at sysflag.
const QString roles = u"aa_roletype"_s;
}

const QList<DictionaryKind> &dictionaryKinds()
{
    // An entry's position decides its tree key (position plus one), and the first entry is the one
    // the form opens on. The fifth value is the direction; entries that leave it out keep -1.
    static const QList<DictionaryKind> kinds {
        { u"计量单位"_s, u"aa_unit"_s, u"unitid"_s, u"单位"_s },
        { u"颜色列表"_s, u"aa_color"_s, u"colorid"_s, u"颜色"_s },
        { u"入库类型"_s, u"aa_inouttype"_s, u"inouttypeid"_s, u"类型"_s, 0 },
        { u"出库类型"_s, u"aa_inouttype"_s, u"inouttypeid"_s, u"类型"_s, 1 },
        { u"区域列表"_s, u"aa_area"_s, u"areaid"_s, u"区域"_s },
        { u"服务进度"_s, u"aa_serviceplan"_s, u"serviceplanid"_s, u"进度"_s },
        { u"发票类别"_s, u"aa_invoice"_s, u"invoiceid"_s, u"类别"_s },
        { u"优惠项目"_s, u"aa_disc"_s, u"discid"_s, u"项目"_s },
        { u"拜访形式"_s, u"aa_promotiontype"_s, u"promotiontypeid"_s, u"形式"_s },
        { u"拜访结果"_s, u"aa_promotionresult"_s, u"promotionresultid"_s, u"结果"_s },
        { u"回访形式"_s, u"aa_visittype"_s, u"visittypeid"_s, u"形式"_s },
        { u"提成角色"_s, roles, u"roletypeid"_s, u"角色"_s },
        { u"来电类别"_s, u"aa_teltype"_s, u"teltypeid"_s, u"类别"_s },
        { u"事务类别"_s, u"aa_jobtype"_s, u"jobtypeid"_s, u"类别"_s },
        { u"业务优先级"_s, u"aa_priority"_s, u"priorityid"_s, u"优先级"_s },
    };
    return kinds;
}

// Builds the declaration the list and the editor both use, so their table, key and columns agree.
// The label is worked into captions and messages: 单位 gives 单位不能为空，请重新输入！ for an empty name. Only
// aa_roletype carries the extra field sysflag, which isSystemRow() reads back from the list's
// rows.
DictionaryDeclaration kindDictionary(const DictionaryKind &kind)
{
    const QStringList columns { u"name"_s, u"namecode"_s, u"useflag"_s };
    return { .listName = u"Form_AA_BaseInfo"_s,
        .editorName = u"Form_AA_BaseInfo_Edit1"_s,
        .listCaption = u"系统字典"_s,
        .editorCaption = kind.label,
        .table = kind.table,
        .rightsRow = u"01001"_s,
        .layout = RowLayout({ { u"名称"_s, u"name"_s, 100 }, { u"助记码"_s, u"namecode"_s, 90 },
                                { u"停用标志"_s, u"useflag"_s, 65, Column::Flag } },
            kind.key, kind.table == roles ? QStringList { u"sysflag"_s } : QStringList {}),
        .fields = { { u"Edit1"_s, kind.label, u"name"_s, Kind::Name, 50, kind.label + u"太长，请重新输入！"_s },
            { u"Edit2"_s, u"助记码"_s, u"namecode"_s, Kind::SpellCode, 50, u"助记码太长，请重新输入！"_s },
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = columns,
        .updateColumns = columns,
        .duplicateCaption = kind.label,
        .emptyName = kind.label + u"不能为空，请重新输入！"_s };
}

TForm_AA_BaseInfo_Edit1::TForm_AA_BaseInfo_Edit1(const DictionaryKind &kind, QWidget *owner)
    : RecordEditor(kindDictionary(kind), owner), m_kind(kind)
{
}

// In and out types clash only within their direction; a new row is written with its direction.
QString TForm_AA_BaseInfo_Edit1::duplicateCondition(const QVariantMap &values) const
{
    // Direction 1 appends " and typeflag=1" to the base condition; -1 leaves it as it is.
    const QString condition = RecordEditor::duplicateCondition(values);
    return m_kind.direction < 0 ? condition : condition + u" and typeflag=%1"_s.arg(m_kind.direction);
}

QList<std::pair<QString, QString>> TForm_AA_BaseInfo_Edit1::stamps(int mode) const
{
    // Mode 0 is a new row. A changed row gets no stamp, since it already carries its direction.
    if (mode != 0 || m_kind.direction < 0)
        return {};
    return { { u"typeflag"_s, QString::number(m_kind.direction) } };
}

void TForm_AA_BaseInfo_Edit1::recordLoaded(const QVariantMap &record, int mode)
{
    // Runs the unlocking path too, so an ordinary row loaded after a system one becomes editable
    // again. A null sysflag converts to 0 and counts as ordinary.
    lockSystemRow(mode != 0 && m_kind.table == roles && record.value(u"sysflag"_s).toInt() != 0);
}

// A role the system keeps can be looked at only; any other row is editable as the rights allow.
void TForm_AA_BaseInfo_Edit1::lockSystemRow(bool locked)
{
    // Starts from the form's own palette on each call, so unlocking gives the fields their normal
    // background back.
    QPalette colours = palette();
    if (locked)
        colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    for (const QString &column : { u"name"_s, u"namecode"_s }) {
        edit(column)->setReadOnly(locked);
        edit(column)->setPalette(colours);
    }
    check(u"useflag"_s)->setEnabled(!locked);
    // Unlocking does not simply enable the buttons: each one still depends on its own right.
    BitBtn1->setEnabled(!locked && HasRight(declaration().rightsCode(u"03"_s)));
    BitBtn2->setEnabled(!locked && HasRight(declaration().rightsCode(u"04"_s)));
}

TForm_AA_BaseInfo::TForm_AA_BaseInfo(QWidget *owner)
    : DictionaryList(kindDictionary(dictionaryKinds().constFirst()), owner), Kind(dictionaryKinds().constFirst())
{
    TreeView1 = named(new TreeView(u"字典类别"_s, this), u"TreeView1"_s);
    TreeView1->setMaximumWidth(145);
    TreeView1->setFields({ u"kind"_s, u"caption"_s });
    DataSet kinds;
    kinds.addField(u"kind"_s, DataSet::FieldType::Int);
    kinds.addField(u"caption"_s, DataSet::FieldType::Text);
    // Keys start at 1: 入库类型 at place 2 gets key 3, and TreeView1Click() subtracts one to find it
    // again.
    for (int place = 0; place < dictionaryKinds().size(); ++place)
        kinds.appendRow({ place + 1, dictionaryKinds().at(place).caption });
    TreeView1->setRows(kinds);
    addSidePanel(TreeView1);
    connect(TreeView1, &QAbstractItemView::clicked, this, &TForm_AA_BaseInfo::TreeView1Click);
}

// Opens on the first kind.
void TForm_AA_BaseInfo::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; skipping it keeps the kind the user had chosen. A show from the program goes back to
    // the first kind.
    if (!event->spontaneous()) {
        // The tree keeps its width; the list takes the rest of the window.
        if (auto *body = qobject_cast<QSplitter *>(TreeView1->parentWidget()))
            body->setSizes({ TreeView1->maximumWidth(), body->width() - TreeView1->maximumWidth() });
        TreeView1->selectKey(1);
        Kind = dictionaryKinds().constFirst();
        setDeclaration(kindDictionary(Kind));
    }
    // Runs last, so that the base class finds the first kind's declaration already in place.
    DictionaryList::showEvent(event);
}

// A kind's rows replace the previous kind's; when they cannot be read the list stays empty, so that no row of one
// kind is ever edited or deleted as a row of another.
void TForm_AA_BaseInfo::TreeView1Click()
{
    const int place = TreeView1->currentKey();
    // Rejects a key outside the list before it is used as an index.
    if (place < 1 || place > dictionaryKinds().size())
        return;
    Kind = dictionaryKinds().at(place - 1);
    setDeclaration(kindDictionary(Kind));
    // Must follow setDeclaration(), because the empty rows are laid out by the new kind's layout.
    ListView1->setRows(declaration().layout.present({}));
    LoadList();
}

QString TForm_AA_BaseInfo::loadCondition() const
{
    return Kind.direction < 0 ? QString() : u"typeflag=%1"_s.arg(Kind.direction);
}

RecordEditor *TForm_AA_BaseInfo::makeEditor()
{
    // The editor copies Kind, so it keeps its own table and direction if the tree selection
    // changes later.
    return new TForm_AA_BaseInfo_Edit1(Kind, this);
}

bool TForm_AA_BaseInfo::keepsSystemRows() const
{
    return Kind.table == roles;
}

bool TForm_AA_BaseInfo::isSystemRow(int sourceRow) const
{
    // The table test comes first because only the layout of aa_roletype includes sysflag.
    return keepsSystemRows() && ListView1->rows()->dataSet().value(sourceRow, u"sysflag"_s).toInt() != 0;
}

QString TForm_AA_BaseInfo::deleteRefusal(int sourceRow) const
{
    return isSystemRow(sourceRow) ? u"系统默认数据，不能删除！"_s : QString();
}

// The roles the system keeps stay, and so do the types of the other direction.
QString TForm_AA_BaseInfo::deleteAllCondition() const
{
    // Null counts as deletable here just as in isSystemRow(), where it converts to 0; the two must
    // agree, or the list would show other rows than the table holds.
    if (keepsSystemRows())
        return u"(sysflag=0 or sysflag is null)"_s;
    return Kind.direction < 0 ? DictionaryList::deleteAllCondition() : loadCondition();
}

void TForm_AA_BaseInfo::removeDeletedRows()
{
    // Goes from the last row to the first, since removing a row shifts the ones after it.
    for (int row = ListView1->rows()->dataSet().rowCount() - 1; row >= 0; --row) {
        if (!isSystemRow(row))
            ListView1->rows()->removeDataRow(row);
    }
}
